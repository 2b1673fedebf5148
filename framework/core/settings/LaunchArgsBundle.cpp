/*
 * Fills the launch-value map once, in the constructor, and answers lookups from it. GetBool reads
 * through GetString, so a missing key, an empty key and unreadable text all end as no value.
 */
#include "framework/core/settings/LaunchArgsBundle.h"

#include <algorithm>
#include <cctype>

namespace mavo::sdk::framework {

LaunchArgsBundle::LaunchArgsBundle(const std::vector<std::pair<std::string, std::string>>& pairs) {
  for (const auto& [key, value] : pairs) {
    if (!key.empty()) _values.insert_or_assign(key, value);
  }
}

const LaunchArgsBundle& LaunchArgsBundle::Empty() {
  static const LaunchArgsBundle empty;
  return empty;
}

bool LaunchArgsBundle::ContainsKey(std::string_view key) const {
  return !key.empty() && _values.find(key) != _values.end();
}

std::optional<std::string> LaunchArgsBundle::GetString(std::string_view key) const {
  if (key.empty()) return std::nullopt;
  auto it = _values.find(key);
  if (it == _values.end()) return std::nullopt;
  return it->second;
}

std::optional<bool> LaunchArgsBundle::GetBool(std::string_view key) const {
  auto text = GetString(key);
  if (!text || text->empty()) return std::nullopt;
  std::string lower = *text;
  // The lambda takes unsigned char because std::tolower is undefined for the negative values a
  // plain char can hold.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // "TRUE" is lowered and gives true, "0" gives false, while "yes" or "01" matches neither line
  // and gives no value.
  if (lower == "true" || *text == "1") return true;
  if (lower == "false" || *text == "0") return false;
  return std::nullopt;
}

std::string LaunchArgsBundle::ToString() const {
  std::string out;
  for (const auto& [key, value] : _values) {
    if (!out.empty()) out += ", ";
    out += key + "=" + value;
  }
  return out;
}

}  // namespace mavo::sdk::framework
