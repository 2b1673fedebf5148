/*
 * Supplies the level rules' built-in defaults and cheat values, and reads and writes the three
 * listed fields as JSON.
 */
#include "game/catalogue/LevelRemoteConfig.h"

#include "engine/storage/Json.h"

namespace game {

SPOTDIFF_JSON_FIELDS(LevelRemoteConfig, is_use_life, level_life, max_level)

void LevelRemoteConfig::InitConfig() {
  is_use_life = false;
  level_life = 5;
  max_level = 99999;
}

// Leaves max_level as it stands; only the life rules change.
void LevelRemoteConfig::CheatConfig() {
  is_use_life = true;
  level_life = 5;
}

bool LevelRemoteConfig::ReadJson(std::string_view text, std::string& error) {
  return engine::FromEngineJsonInto(text, *this, &error);
}

std::string LevelRemoteConfig::ToJson() const { return engine::ToEngineJson(*this); }

}  // namespace game
