/*
 * Keeps a debug switch both in stored preferences and in an observable value, storing first so
 * that observers are told of a value already written.
 */
#include "framework/core/MavoSettings.h"

#include "engine/storage/Preferences.h"

namespace mavo::sdk::framework {

MavoSettings& MavoSettings::Instance() {
  static MavoSettings instance;
  return instance;
}

MavoSettings::MavoSettings() { Reload(); }

void MavoSettings::SetDebugMode(bool on) {
  engine::Preferences::Instance().SetInt(kDebugModeKey, on ? 1 : 0);
  DebugMode._value.Set(on);
}

engine::Task<void> MavoSettings::Refresh() {
  Reload();
  return engine::CompletedTask();
}

// Only a stored 1 means on; a missing key reads as 0.
void MavoSettings::Reload() { DebugMode._value.Set(engine::Preferences::Instance().GetInt(kDebugModeKey, 0) == 1); }

}  // namespace mavo::sdk::framework
