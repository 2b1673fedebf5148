/*
 * Holds the starting level and last digits that sort main levels by difficulty, with defaults from
 * InitConfig or values from JSON, and answers GetLevelType from them.
 */
#include "game/catalogue/HardLevelRemoteConfig.h"

#include <algorithm>

#include "engine/storage/Json.h"

namespace game {

SPOTDIFF_JSON_FIELDS(HardLevelRemoteConfig, open_level_num, hard_end_num_arr, super_hard_end_num_arr)

void HardLevelRemoteConfig::InitConfig() {
  open_level_num = 30;
  hard_end_num_arr = {5};
  super_hard_end_num_arr = {0};
}

bool HardLevelRemoteConfig::ReadJson(std::string_view text, std::string& error) {
  return engine::FromEngineJsonInto(text, *this, &error);
}

std::string HardLevelRemoteConfig::ToJson() const { return engine::ToEngineJson(*this); }

int HardLevelRemoteConfig::GetLevelType(int level) const {
  if (level < open_level_num) return kNormal;
  // With the defaults, level 35 gives 5 and is hard, 40 gives 0 and is super-hard, and 25 has
  // already returned as normal.
  const int digit = level % 10;
  auto holds = [digit](const std::vector<int>& digits) {
    return std::find(digits.begin(), digits.end(), digit) != digits.end();
  };
  if (holds(hard_end_num_arr)) return kHard;
  if (holds(super_hard_end_num_arr)) return kSuperHard;
  return kNormal;
}

}  // namespace game
