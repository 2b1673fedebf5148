/*
 * Scans a JSON text from bar to bar into a list and joins a list back into one text; nothing is
 * escaped, so a bar inside an element reads back as a separator.
 */
#include "framework/core/utils/PipeSeparatedStringListConverter.h"

#include <nlohmann/json.hpp>

#include "framework/core/log/Log.h"

namespace mavo::sdk::framework {
namespace {

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

}  // namespace

std::vector<std::string> PipeSeparatedStringListConverter::Read(const nlohmann::json& value) {
  const std::string raw = value.is_string() ? value.get<std::string>() : std::string();
  Log::W(raw);
  std::vector<std::string> parts;
  std::size_t start = 0;
  // For "a| |b" the parts start at 0, 2 and 4; the last search finds no bar, so start becomes 6,
  // past the size of 5, and the loop ends.
  while (start <= raw.size()) {
    std::size_t bar = raw.find('|', start);
    if (bar == std::string::npos) bar = raw.size();
    std::string_view part(raw.data() + start, bar - start);
    if (!IsBlank(part)) parts.emplace_back(part);
    start = bar + 1;
  }
  return parts;
}

nlohmann::json PipeSeparatedStringListConverter::Write(const std::vector<std::string>& list) {
  std::string joined;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i) joined += '|';
    joined += list[i];
  }
  return joined;
}

}  // namespace mavo::sdk::framework
