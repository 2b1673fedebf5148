#pragma once
// One postcard of an event bundle's "level_difficulty" list: its size and the difficulty of each
// of its level slots. The pictures of the slots (AssetConfigs) are filled at run time.
#include <vector>

#include "engine/storage/Json.h"
#include "game/catalogue/AssetConfig.h"
#include "game/catalogue/LevelDifficulty.h"

namespace game {

struct PostcardLevelConfig {
  int size = 0;
  std::vector<game::LevelDifficulty> LevelDifficulty;
  std::vector<AssetConfig> AssetConfigs;  // not read from the bundle
};

SPOTDIFF_JSON_FIELDS(PostcardLevelConfig, size, LevelDifficulty)

}  // namespace game
