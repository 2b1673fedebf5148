/*
 * Parses dotted version texts into four numbers and compares them from left to right, so 16.10
 * ranks above 16.4 and 17 equals 17.0. Validate parses the current version first, so that is the
 * one reported when both are malformed.
 */
#include "framework/core/utils/IosVersionValidator.h"

namespace mavo::sdk::framework {

std::optional<std::array<long long, 4>> IosVersionValidator::ParseVersion(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  std::array<long long, 4> parts{};
  std::size_t index = 0;
  std::size_t start = 0;
  while (true) {
    // Tested before the next part is read, so "1.2.3.4." fails here on its trailing dot.
    if (index == parts.size()) return std::nullopt;
    std::size_t dot = text.find('.', start);
    std::string_view part = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    long long value = 0;
    std::size_t digits = 0;
    while (digits < part.size() && part[digits] >= '0' && part[digits] <= '9') {
      // Absurdly long digit runs stay at a large value instead of overflowing.
      if (value < 1'000'000'000'000LL) value = value * 10 + (part[digits] - '0');
      ++digits;
    }
    // An empty part fails, as in "16..1" or "16.", whereas "4b2" counts as 4.
    if (digits == 0) return std::nullopt;
    parts[index++] = value;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

IosVersionValidator::SupportStatus IosVersionValidator::Validate(std::string_view minimumVersion,
                                                                 std::string_view currentVersion) {
  const auto current = ParseVersion(currentVersion);
  if (!current) return SupportStatus::InvalidCurrentVersion;
  const auto minimum = ParseVersion(minimumVersion);
  if (!minimum) return SupportStatus::InvalidMinimumVersion;
  // std::array compares lexicographically: a minimum of {16,4,0,0} exceeds {16,3,9,0}, giving
  // Unsupported, and equal versions are Supported.
  return *minimum > *current ? SupportStatus::Unsupported : SupportStatus::Supported;
}

}  // namespace mavo::sdk::framework
