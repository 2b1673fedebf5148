/*
 * Parses decimal text into a 32-bit integer without exceptions: TryParseInt trims white space,
 * takes off one sign, reads the digits as an unsigned magnitude and checks the range for that
 * sign. ToInt puts the caller's default in place of a failed parse.
 */
#include "framework/core/runtime/StringExtention.h"

#include <charconv>

namespace mavo::sdk::framework {
namespace {

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

std::optional<std::int32_t> StringExtention::TryParseInt(std::string_view text) {
  while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Refuses a lone sign and a second one, as in "-" or "+-5".
  if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  // Parsed as a magnitude so that -2147483648 fits.
  std::uint32_t magnitude = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  // Digits must reach the end of the text, so "12a" fails, and "4294967296" fails because it
  // overflows the magnitude.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (negative) {
    if (magnitude > 2147483648u) return std::nullopt;
    // Negated in 64 bits because 2147483648 has no positive 32-bit signed form; the result,
    // -2147483648, fits.
    return static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
  }
  if (magnitude > 2147483647u) return std::nullopt;
  return static_cast<std::int32_t>(magnitude);
}

std::int32_t StringExtention::ToInt(std::string_view text, std::int32_t defaulValue) {
  return TryParseInt(text).value_or(defaulValue);
}

}  // namespace mavo::sdk::framework
