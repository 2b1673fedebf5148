#pragma once
// Game-wide constants.
#include <string_view>

#include "engine/core/Math.h"

namespace game {

struct GameDefine {
  static constexpr engine::Vector2 DESIGN_BOARD_SIZE{1500, 1000};  // picture board in design units
  static constexpr int Player_FollowUp_CacheNormalLevels = 3;     // coming normal levels kept ready
  static constexpr int Player_FollowUp_CacheHardLevels = 1;       // coming hard and super-hard levels kept ready
  static constexpr int Package_Level_Num = 4;                     // main levels with packaged pictures
  static constexpr int QuickPickPoolCapacity = 400;
  static constexpr int QuickPickPoolFill = 300;  // a removal leaving fewer tops the stack up
  static constexpr std::string_view AtlasConfigFile = "AtlasConfig";
  static constexpr std::string_view AtlasConfig = "Configs/AtlasConfig";
  static constexpr std::string_view AtlasConfigUrlKey = "atlas_config_url";
};

}  // namespace game
