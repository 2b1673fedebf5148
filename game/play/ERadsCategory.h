#pragma once
// The rewarded-ad placements; a value's name is the placement name the ad layer receives.
#include <string>

namespace game {

enum class ERadsCategory : int {
  main_hint = 0,
  main_continue = 1,
  event_hint = 2,
  event_continue = 3,
  special_hint = 4,
  special_continue = 5,
  chest_multiple = 6,
  special_start = 7,
  special_reward = 8,
  atlas_continue = 9,
  atlas_hint = 10,
  atlas_reward = 11,
  skip_level = 12,
  daily_task = 13,
};

// "main_hint" for main_hint; the decimal value for a value outside the list.
std::string ToString(ERadsCategory category);

}  // namespace game
