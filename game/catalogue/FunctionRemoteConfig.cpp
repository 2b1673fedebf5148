/*
 * Reads, writes and gives defaults for the feature switches; the defaults turn all three on,
 * whereas a new record starts with them off until InitConfig or a text sets them.
 */
#include "game/catalogue/FunctionRemoteConfig.h"

#include "engine/storage/Json.h"

namespace game {

SPOTDIFF_JSON_FIELDS(FunctionRemoteConfig, isOpenAtlasSystem, isOpenEvent, isOpenTask)

void FunctionRemoteConfig::InitConfig() { isOpenAtlasSystem = isOpenEvent = isOpenTask = true; }

bool FunctionRemoteConfig::ReadJson(std::string_view text, std::string& error) {
  return engine::FromEngineJsonInto(text, *this, &error);
}

std::string FunctionRemoteConfig::ToJson() const { return engine::ToEngineJson(*this); }

}  // namespace game
