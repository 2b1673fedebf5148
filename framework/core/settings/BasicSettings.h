#pragma once
// The framework's stored settings: the app's version and build number as last seen, the first
// installed version and time, and the debug, sound effect, music and vibration switches. One
// object for the process (the `MavoSettings` one). Start-up refreshes it once the property store is
// open, an account switch again; the first refresh of a process also records the installed
// versions ("first_install_version", "latest_install_version", "prev_install_version" and the
// history "previous_installed_version", at most 15 versions joined by '|').
//
//   co_await MavoSettings::Instance().Refresh();
//   bool debug = MavoSettings::Instance().DebugMode.Get();
#include <optional>
#include <string>

#include "engine/core/Task.h"
#include "framework/core/settings/SettingData.h"
#include "framework/core/storage/PropertyBundle.h"

namespace mavo::sdk::framework {

class BasicSettings {
 public:
  // The earlier store of the debug switch (engine preferences); read once into "debug_mode".
  static constexpr const char* kOldDebugModeKey = "mavo_settings_debug_mode";
  static constexpr std::size_t kMaxInstalledVersions = 15;

  // The one `MavoSettings` object.
  static BasicSettings& Instance();

  SettingStringData& Version;
  SettingStringData& BuildNumber;
  SettingStringData& FirstInstallVersion;
  SettingLongData& FirstInstallTime;  // Unix milliseconds
  SettingBoolData& DebugMode;
  SettingBoolData& SoundEffect;
  SettingBoolData& Music;
  SettingBoolData& Vibration;

  // Reloads every registered setting from `overrideBundle`, or from the stored values of usage
  // "Setting"; the first refresh of the process (every one while `MavoUtils::Testing`) also
  // records the version. A property-store failure fails the task.
  engine::Task<void> Refresh(std::optional<storage::PropertyBundle> overrideBundle = std::nullopt);

  BasicSettings(const BasicSettings&) = delete;
  BasicSettings& operator=(const BasicSettings&) = delete;

 protected:
  BasicSettings();
  virtual ~BasicSettings() = default;

 private:
  friend struct BasicSettingsReset;
  engine::Task<void> SyncVersion();
  engine::Task<void> AuditVersion(std::string versionBuildNumber);
  // A debug switch kept by the earlier store becomes the stored "debug_mode" unless one is stored.
  void AdoptOldDebugMode(const storage::PropertyBundle& bundle);

  bool _initialized = false;
  static BasicSettings* _instance;
};

}  // namespace mavo::sdk::framework
