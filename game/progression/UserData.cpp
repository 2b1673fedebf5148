#include "game/progression/UserData.h"

#include "game/foundation/StorageTool.h"

namespace game {

void UserData::SetPlayerID(const std::string& id, bool isSave) {
  udid = id;
  if (isSave) {
    _isSave = true;
    SaveUserData();
  }
}

void UserData::SetPlayerLevel(int newLevel, bool isSave) {
  level = newLevel;
  if (isSave) {
    _isSave = true;
    SaveUserData();
  }
}

void UserData::SaveUserData() {
  if (!_isSave) return;
  _isSave = false;
  StorageTool::SaveClassToLocal(*this);
}

}  // namespace game
