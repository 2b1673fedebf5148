#include "game/catalogue/FunctionRemoteConfig.h"

#include "engine/storage/Json.h"
#include "game/foundation/GameLog.h"

namespace game {

SPOTDIFF_JSON_FIELDS(FunctionRemoteConfig, isOpenAtlasSystem, isOpenEvent, isOpenTask)

FunctionRemoteConfig FunctionRemoteConfig::Parse(const std::string& text) {
  if (text.empty()) return {};
  try {
    // A remote record replaces the defaults whole: a switch it lacks reads false.
    FunctionRemoteConfig record;
    record.isOpenAtlasSystem = record.isOpenEvent = record.isOpenTask = false;
    nlohmann::json::parse(text).get_to(record);
    return record;
  } catch (const std::exception& error) {
    GameLog::LogError(std::string("function_remote_config: ") + error.what());
    return {};
  }
}

}  // namespace game
