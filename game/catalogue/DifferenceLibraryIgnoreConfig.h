#pragma once
// The picture library's ignore list ("library_ignore.json", packaged and downloaded):
//
//   {"datas": [{"type": "id", "id": "15_176_meadow"}, ...]}
//
// An entry of type "id" keeps a picture out of the normal queue and of the ignore
// selection; the pool clean-up leaves out the id of every entry, whatever its type.
// Reading is strict, as for the library lists.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct IgnoreItem {
  static constexpr std::string_view kTypeId = "id";

  std::string type;
  std::string id;

  friend bool operator==(const IgnoreItem&, const IgnoreItem&) = default;
};

struct DifferenceLibraryIgnoreConfig {
  static constexpr std::size_t kMaxTextBytes = std::size_t{8} << 20;
  static constexpr std::size_t kMaxItems = 200000;

  std::vector<IgnoreItem> datas;

  static std::optional<DifferenceLibraryIgnoreConfig> Parse(std::string_view text, std::string* error = nullptr);
  std::string ToJson(bool indented = false) const;
};

}  // namespace game
