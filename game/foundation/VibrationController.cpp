#include "game/foundation/VibrationController.h"

#include "game/progression/UserInfoManager.h"

namespace game {

void VibrationController::Init() { engine::Haptics::Prepare(); }

VibrationController::~VibrationController() { engine::Haptics::Release(); }

bool VibrationController::IsVibrationOn() {
  UserInfoManager& users = UserInfoManager::Instance();
  return users.IsLoaded() && !users.LocalUserData().IsDisableVibration();
}

void VibrationController::Vibration(engine::HapticType type) {
  if (!IsVibrationOn()) return;
  engine::Haptics::Play(type);
}

}  // namespace game
