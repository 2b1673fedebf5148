/*
 * Splits text at a separator and masks the middle of a text, counting UTF-8 characters instead of
 * bytes.
 */
#include "framework/core/utils/StringExtensions.h"

#include <vector>

namespace mavo::sdk::framework {

std::vector<std::string> StringExtensions::Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  while (true) {
    const auto end = text.find(separator, start);
    // For the last part end is npos, and npos - start still covers the remaining length, so substr
    // takes the rest.
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

std::string StringExtensions::ToSecretString(std::string_view value, int maxVisible) {
  if (value.empty()) return {};
  // Byte offsets of each character's start.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < value.size(); ++i)
    if ((static_cast<unsigned char>(value[i]) & 0xC0) != 0x80) starts.push_back(i);
  const std::size_t count = starts.size();
  const std::size_t visible = maxVisible > 0 ? static_cast<std::size_t>(maxVisible) : 0;
  // With maxVisible 2, "abcdef" becomes "ab**ef", while "abcd" is not longer than 4 and becomes
  // "****".
  if (count <= 2 * visible) return std::string(count, '*');
  const std::size_t headEnd = visible < count ? starts[visible] : value.size();
  // With visible 0 the index would be count, one past the last start, so the tail is empty
  // instead.
  const std::size_t tailStart = visible == 0 ? value.size() : starts[count - visible];
  std::string masked(value.substr(0, headEnd));
  masked.append(count - 2 * visible, '*');
  masked.append(value.substr(tailStart));
  return masked;
}

}  // namespace mavo::sdk::framework
