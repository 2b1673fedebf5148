#pragma once
// The special level list: a fixed, ordered list of pictures beside the main levels; list
// index i is special level i (shown as i + 1). Packaged and served as
//
//   {"pics": [{"id": "15_301_harbour", "a_g": "", "i_g": "", "diff": 15, "_unlockLevelDebris": 6}, ...]}
//
// Reading is strict: a wrong type, a text larger than kMaxTextBytes or more than
// kMaxLevels entries refuse the whole list.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/catalogue/SpecialPicConfig.h"

namespace game {

struct SpecialLevelConfig {
  static constexpr std::size_t kMaxTextBytes = std::size_t{4} << 20;
  static constexpr std::size_t kMaxLevels = 10000;

  std::vector<SpecialPicConfig> pics;

  // None outside the list.
  const SpecialPicConfig* GetSpecialPicConfig(int level) const;
  int LevelCount() const { return static_cast<int>(pics.size()); }
  // The entry's id, or the empty text.
  std::string GetLevelID(int level) const;
  static std::string GetLevelIndexStr(int levelIndex) { return std::to_string(levelIndex + 1); }

  static std::optional<SpecialLevelConfig> Parse(std::string_view text, std::string* error = nullptr);
  std::string ToJson(bool indented = false) const;
};

}  // namespace game
