#pragma once
// The values a developer launched the app with, read once: an immutable map with ordinal
// (case-sensitive) keys.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mavo::sdk::framework {

class LaunchArgsBundle {
 public:
  using Map = std::map<std::string, std::string, std::less<>>;

  LaunchArgsBundle() = default;
  // Pairs with an empty key are skipped; a later pair with the same key replaces the earlier one.
  explicit LaunchArgsBundle(const std::vector<std::pair<std::string, std::string>>& pairs);

  static const LaunchArgsBundle& Empty();

  const Map& Values() const { return _values; }
  int Count() const { return static_cast<int>(_values.size()); }
  bool ContainsKey(std::string_view key) const;
  std::optional<std::string> GetString(std::string_view key) const;
  // "true"/"false" in any case, "1" or "0"; anything else (and an empty value) is no value.
  std::optional<bool> GetBool(std::string_view key) const;

  // "key=value, key=value" for log lines.
  std::string ToString() const;

 private:
  Map _values;
};

}  // namespace mavo::sdk::framework
