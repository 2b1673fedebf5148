/*
 * Plays haptics while the player's setting allows it, and ties the haptic engine to the
 * controller's lifetime.
 */
#include "game/foundation/VibrationController.h"

#include "game/foundation/AreaHooks.h"

namespace game {

void VibrationController::Init() { engine::Haptics::Prepare(); }

VibrationController::~VibrationController() { engine::Haptics::Release(); }

// An unset hook counts as off.
bool VibrationController::IsVibrationOn() { return AreaHooks::IsVibrationOn && AreaHooks::IsVibrationOn(); }

void VibrationController::Vibration(engine::HapticType type) {
  if (!IsVibrationOn()) return;
  engine::Haptics::Play(type);
}

}  // namespace game
