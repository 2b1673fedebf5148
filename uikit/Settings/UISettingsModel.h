#pragma once
// The settings page's record: takes the `MavoSettingsSpec` values when the page opens, follows the page's switches,
// tells its single listener after every change, and is written as one JSON text to the
// preferences under "UISettingsModel" at most once per SaveInterval of unscaled time unless forced.
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "uikit/Settings/MavoSettingsSpec.h"

namespace mavo::ui {

class UISettingsModel {
 public:
  static constexpr const char* kPreferenceKey = "UISettingsModel";
  static inline float SaveInterval = 2;

  // The stored record; defaults when nothing is stored or the text is not a record (logged).
  static UISettingsModel Load();

  void ApplySpec(const MavoSettingsSpec* setup);
  void Save(bool forceSave);
  void SaveData() const;
  // The stored form, exactly the six stored fields in order, no white space.
  std::string ToJson() const;

  bool SoundEnabled() const { return soundEnabled; }
  void SetSoundEnabled(bool value) { soundEnabled = value; Changed(); }
  bool MusicEnabled() const { return musicEnabled; }
  void SetMusicEnabled(bool value) { musicEnabled = value; Changed(); }
  bool VibrationEnabled() const { return vibrateEnabled; }
  void SetVibrationEnabled(bool value) { vibrateEnabled = value; Changed(); }
  const std::string& Version() const { return version; }
  void SetVersion(std::string value) { version = std::move(value); Changed(); }
  engine::Rect SafeAreaPadding() const { return safeAreaPadding; }
  void SetSafeAreaPadding(engine::Rect value) { safeAreaPadding = value; Changed(); }

  bool soundEnabled = false;
  bool musicEnabled = false;
  bool vibrateEnabled = false;
  bool showIcon = true;
  bool isRTL = false;
  std::string version = "1.0.0";
  engine::Rect safeAreaPadding{0, 0, 0, 0};

  std::function<void(UISettingsModel&)> OnValueChanged;

 private:
  void Changed() {
    if (OnValueChanged) OnValueChanged(*this);
  }
  // Unscaled seconds since the engine started, at the last write.
  double _lastSaveTime = 0;
};

}  // namespace mavo::ui
