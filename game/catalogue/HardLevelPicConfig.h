#pragma once
// The pictures of one queued hard or super-hard level, one per stage in stage order.
// JSON form: {"pics": [picture, ...]}.
#include <vector>

#include "game/catalogue/PicConfig.h"

namespace game {

struct HardLevelPicConfig {
  std::vector<PicConfig> pics;
  friend bool operator==(const HardLevelPicConfig&, const HardLevelPicConfig&) = default;
};

struct SuperHardLevelPicConfig {
  std::vector<PicConfig> pics;
  friend bool operator==(const SuperHardLevelPicConfig&, const SuperHardLevelPicConfig&) = default;
};

}  // namespace game
