#include "game/progression/UserInfoManager.h"

#include "game/foundation/GameLog.h"
#include "game/foundation/StorageTool.h"

namespace game {

void UserInfoManager::InitLocalUserData() {
  // A new record keeps its defaults when there is none (or it cannot be read).
  UserData loaded;
  _data = StorageTool::LoadClassFromLocal(loaded) ? loaded : UserData();
  LocalUserInfo local;
  _local = StorageTool::LoadClassFromLocal(local) ? local : LocalUserInfo();
  _loaded = true;
  GameLog::Log("UserInfoManager", "player record loaded, level " + std::to_string(_data.level));
}

}  // namespace game
