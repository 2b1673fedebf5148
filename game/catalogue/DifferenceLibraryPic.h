#pragma once
// A picture of the picture library, and the library list of one difference count
// ("<d>_difference_library.json", packaged and, for 15, downloaded):
//
//   {"datas": [{"id": "15_176_meadow", "a_g": "1732", "i_g": "", "diff": 15,
//               "median": 31.5, "time": 1700000000, "rate_score": 80}, ...]}
//
// Two library pictures are equal when their ids are equal, and hash by their id.
// Reading is strict: a wrong type, a text larger than kMaxTextBytes or more than
// kMaxPictures entries refuse the whole list.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/catalogue/PicConfig.h"

namespace game {

struct DifferenceLibraryPic : PicConfig {
  float median = 0;   // carried with the picture; no selection reads it
  int time = 0;       // what the time selection orders by
  int rate_score = 0; // rating score, read by the pool phases of difference counts 10 and 9 to 5

  friend bool operator==(const DifferenceLibraryPic& a, const DifferenceLibraryPic& b) { return a.id == b.id; }
};

struct DifferenceLibraryConfig {
  static constexpr std::size_t kMaxTextBytes = std::size_t{32} << 20;
  static constexpr std::size_t kMaxPictures = 200000;

  std::vector<DifferenceLibraryPic> datas;

  static std::optional<DifferenceLibraryConfig> Parse(std::string_view text, std::string* error = nullptr);
  std::string ToJson(bool indented = false) const;
};

}  // namespace game

template <>
struct std::hash<game::DifferenceLibraryPic> {
  std::size_t operator()(const game::DifferenceLibraryPic& pic) const noexcept {
    return std::hash<std::string>{}(pic.id);
  }
};
