#include "game/progression/UserInfoManager.h"

#include "engine/storage/Preferences.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/StorageTool.h"

namespace game {

void UserInfoManager::InitLocalUserData() {
  // A new record keeps its defaults when there is none (or it cannot be read).
  UserData loaded;
  _data = StorageTool::LoadClassFromLocal(loaded) ? loaded : UserData();
  LocalUserInfo local;
  _local = StorageTool::LoadClassFromLocal(local) ? local : LocalUserInfo();
  ReconcileDeveloperMode();
  _loaded = true;
  SPOTDIFF_LOG("UserInfoManager", "player record loaded, level " + std::to_string(_data.level));
}

void UserInfoManager::ReconcileDeveloperMode() {
  // The device record and the preference are two files written at different moments; a kill
  // between the two writes leaves them apart. The record is written at once, so it decides.
  auto& prefs = engine::Preferences::Instance();
  const int stored = _local.IsCheatModule() ? 1 : 0;
  if (prefs.GetInt(kCheatPreference, 0) == stored) return;
  SPOTDIFF_LOG_WARNING("UserInfoManager", std::string("developer mode differed between the device record and the "
                                                     "preferences; the record's ") +
                                             (stored ? "on" : "off") + " is kept");
  prefs.SetInt(kCheatPreference, stored);
  prefs.Save();
}

}  // namespace game
