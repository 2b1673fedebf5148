#include "game/progression/UserInfoManager.h"

#include "game/foundation/GameLog.h"
#include "game/foundation/StorageTool.h"

namespace game {

void UserInfoManager::InitLocalUserData() {
  UserData loaded;
  if (StorageTool::LoadClassFromLocal(loaded)) {
    _data = loaded;
  } else {
    _data = UserData();
    _data.MarkSave();
    _data.SaveUserData();
  }
  LocalUserInfo local;
  if (StorageTool::LoadClassFromLocal(local)) {
    _local = local;
  } else {
    _local = LocalUserInfo();
    _local.SaveLocalUserData();
  }
  _loaded = true;
  GameLog::Log("UserInfoManager", "player record loaded, level " + std::to_string(_data.level));
}

}  // namespace game
