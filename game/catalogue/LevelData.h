#pragma once
// The level record of one picture: where its differences are, in the picture's own design
// pixels (y downwards). It is the JSON text of a picture bundle's "Data" asset:
//
//   {"ID": "15_176_meadow", "DiffCount": 15, "DesignSize": {"x": 1500, "y": 1000},
//    "DiffPos": [{"x": 120, "y": 80}, ...], "DiffFramePos": [{"x": 118, "y": 84}, ...]}
//
// Fields are matched by exact name and a missing field keeps its default. "DiffFramePos"
// may be absent (then it is not written either). Reading is strict: a wrong type, a text
// larger than kMaxTextBytes or more than kMaxDifferences entries refuse the whole record.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace game {

struct LevelData {
  static constexpr std::size_t kMaxTextBytes = std::size_t{1} << 20;
  static constexpr std::size_t kMaxDifferences = 256;
  static constexpr std::size_t kMaxIdBytes = 256;

  std::string ID;                          // the picture's id; equals the id it is requested by
  int DiffCount = 0;                       // as authored; the count in use is DiffPos's length
  engine::Vector2 DesignSize;              // picture width and height, the unit of every position
  std::vector<engine::Vector2> DiffPos;    // entry n-1: centre of difference n's patch
  std::vector<engine::Vector2> DiffFramePos;  // entry n-1: centre of difference n's frame; may be empty

  int GetDiffCount() const { return static_cast<int>(DiffPos.size()); }
  bool HasDiffFramePos() const { return !DiffFramePos.empty(); }

  // Nothing (and the reason) for text that is not a valid record.
  static std::optional<LevelData> Parse(std::string_view text, std::string* error = nullptr);
  std::string ToJson(bool indented = false) const;
};

}  // namespace game
