#pragma once
// Short haptic feedback behind the player's vibration setting: every call asks the setting
// (AreaHooks::IsVibrationOn, the device-only settings record) and does nothing while vibration
// is off or before the record has been loaded; nothing is cached here. The haptics package decides what each kind
// feels like.
#include "engine/audio/Haptics.h"
#include "engine/scene/Singleton.h"

namespace game {

class VibrationController : public engine::Singleton<VibrationController> {
 public:
  ~VibrationController() override;

  void Vibration(engine::HapticType type);
  void Vibration_Selection() { Vibration(engine::HapticType::Selection); }
  void Vibration_Success() { Vibration(engine::HapticType::Success); }
  void Vibration_Warning() { Vibration(engine::HapticType::Warning); }
  void Vibration_Failure() { Vibration(engine::HapticType::Failure); }
  void Vibration_LightImpact() { Vibration(engine::HapticType::LightImpact); }
  void Vibration_MediumImpact() { Vibration(engine::HapticType::MediumImpact); }
  void Vibration_HeavyImpact() { Vibration(engine::HapticType::HeavyImpact); }

 protected:
  // Creating the controller prepares the haptic engine; it is released with the controller.
  void Init() override;

 private:
  static bool IsVibrationOn();
};

}  // namespace game
