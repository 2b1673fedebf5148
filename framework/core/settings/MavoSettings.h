#pragma once
// The framework's settings object (see BasicSettings) with the backend development switch.
// Observers get the current value at once and every later one:
//
//   MavoSettings::Instance().DebugMode.Observe().Subscribe([](const bool& on) { ... });
//   MavoSettings::Instance().ApiDebugMode.Set(true);
#include "framework/core/settings/BasicSettings.h"

namespace mavo::sdk::framework {

class MavoSettings final : public BasicSettings {
 public:
  static MavoSettings& Instance();

  SettingBoolData& ApiDebugMode;

 private:
  MavoSettings();
};

}  // namespace mavo::sdk::framework
