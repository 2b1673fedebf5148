#include "game/progression/LocalUserInfo.h"

#include "engine/storage/Preferences.h"
#include "game/foundation/StorageTool.h"

namespace game {

void LocalUserInfo::SetIsCheatModule(bool on) {
  _isCheatModule = on;
  engine::Preferences::Instance().SetInt("Cheat_IsOpenCheat", on ? 1 : 0);
  SaveLocalUserData();
  if (on && !isCheatUser) {
    isCheatUser = true;
    SaveLocalUserData();
  }
}

void LocalUserInfo::SetIsDisableVibration(bool disable) {
  _isDisableVibration = disable;
  SaveLocalUserData();
}

void LocalUserInfo::SaveLocalUserData() const { StorageTool::SaveClassToLocal(*this); }

}  // namespace game
