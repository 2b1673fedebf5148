/*
 * Binds the framework's settings to their persistent entries and keeps the record of installed
 * versions. Refresh loads a bundle, applies it on the main thread, adopts an older debug switch,
 * and then, on the first run or while testing, goes through SyncVersion to AuditVersion.
 * SyncVersion brings the version settings in line with the running app, and AuditVersion writes
 * the install time and version history to the property store. The reset hook clears the
 * initialized flag, so the next Refresh does the version work again.
 */
#include "framework/core/settings/BasicSettings.h"

#include <memory>
#include <vector>

#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Preferences.h"
#include "framework/core/log/Log.h"
#include "framework/core/settings/MavoSettings.h"
#include "framework/core/utils/StringExtensions.h"
#include "framework/core/settings/PersistentSettings.h"
#include "framework/core/settings/VersionManager.h"
#include "framework/core/storage/AppProperty.h"
#include "framework/core/storage/CommonPropertyKeys.h"
#include "framework/core/utils/MavoUtils.h"
#include "framework/core/utils/TimeUtil.h"

namespace mavo::sdk::framework {

using storage::AppProperty;
using storage::CommonPropertyKeys;

BasicSettings* BasicSettings::_instance = nullptr;

struct BasicSettingsReset {
  static void Run() {
    // The object itself stays, since references handed out by Instance still point to it.
    if (BasicSettings::_instance) BasicSettings::_instance->_initialized = false;
    MavoUtils::Testing = false;
    MavoUtils::FirstInstallTime = 0;
  }
};

namespace {
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { BasicSettingsReset::Run(); });

}  // namespace

BasicSettings& BasicSettings::Instance() {
  // Relies on this call running the constructor below, which sets _instance; the dereference that
  // follows has no check of its own.
  if (!_instance) MavoSettings::Instance();
  return *_instance;
}

// The members are references, so a Set through them acts on the object PersistentSettings
// returned, not on a copy held here.
BasicSettings::BasicSettings()
    : Version(PersistentSettings::String(CommonPropertyKeys::Version(), "")),
      BuildNumber(PersistentSettings::String(CommonPropertyKeys::BuildNumber(), "")),
      FirstInstallVersion(PersistentSettings::String(CommonPropertyKeys::FirstInstallVersion(), "")),
      FirstInstallTime(PersistentSettings::Long(CommonPropertyKeys::FirstInstallTime(), 0)),
      DebugMode(PersistentSettings::Bool(CommonPropertyKeys::DebugMode(), false)),
      SoundEffect(PersistentSettings::Bool(CommonPropertyKeys::SoundEffect(), true)),
      Music(PersistentSettings::Bool(CommonPropertyKeys::Music(), true)),
      Vibration(PersistentSettings::Bool(CommonPropertyKeys::Vibration(), true)) {
  _instance = this;
}

engine::Task<void> BasicSettings::Refresh(std::optional<storage::PropertyBundle> overrideBundle) {
  storage::PropertyBundle bundle;
  if (overrideBundle) {
    bundle = std::move(*overrideBundle);
  } else {
    bundle = co_await AppProperty::Instance().LoadValuesByUsage(storage::PropertyUsage::Setting);
  }
  // The load need not resume on the main thread, so the task returns there before it touches
  // settings and preferences.
  co_await engine::SwitchToMainThread();
  Log::D("Refresh bundle " + std::to_string(bundle.Count()));
  PersistentSettings::UpdateLoadedBundle(bundle);
  // Follows the bundle update so that an adopted debug switch is the later write.
  AdoptOldDebugMode(bundle);
  if (!_initialized || MavoUtils::Testing) {
    co_await SyncVersion();
    // Set only after SyncVersion has finished; if that fails, the next Refresh tries again.
    _initialized = true;
  }
  co_await engine::SwitchToMainThread();
}

void BasicSettings::AdoptOldDebugMode(const storage::PropertyBundle& bundle) {
  engine::Preferences& preferences = engine::Preferences::Instance();
  if (!preferences.HasKey(kOldDebugModeKey)) return;
  const bool on = preferences.GetInt(kOldDebugModeKey, 0) == 1;
  // A value already in the bundle wins over the older one.
  if (!bundle.Contains(DebugMode.Name)) DebugMode.Set(on);
  // Deleted whether or not the value was adopted, so a later refresh stops at the HasKey test.
  preferences.DeleteKey(kOldDebugModeKey);
}

engine::Task<void> BasicSettings::SyncVersion() {
  const AppVersion app = VersionManager::Instance().GetAppVersion();
  Log::D("VERSION: " + Version.Get() + "-" + BuildNumber.Get() + " => " + app.Version + "-" + app.BuildNumber);
  if (Version.Get() != app.Version) Version.Set(app.Version);
  if (BuildNumber.Get() != app.BuildNumber) BuildNumber.Set(app.BuildNumber);
  // Built after the updates above, so it names the running app: version 1.1 with build 2 gives
  // "1.1-2".
  const std::string versionBuildNumber = Version.Get() + "-" + BuildNumber.Get();
  // An empty setting falls back to the property store, which keeps an existing value or creates
  // one from the running version.
  if (FirstInstallVersion.Get().empty()) {
    const std::string fiv = co_await AppProperty::Instance().GetOrCreateString(
        CommonPropertyKeys::FirstInstallVersion(), [versionBuildNumber] { return versionBuildNumber; });
    FirstInstallVersion.Set(fiv);
  }
  co_await AuditVersion(versionBuildNumber);
}

// Takes its text by value because the coroutine uses it after several waits. For example, with
// first and latest version "1.0-1" and running version "1.1-2", latest becomes "1.1-2", previous
// becomes "1.0-1", and a history not stored before becomes "1.0-1|1.1-2".
engine::Task<void> BasicSettings::AuditVersion(std::string versionBuildNumber) {
  // Held, not borrowed: the store can be reset (a session switch, a shutdown) while this waits.
  const std::shared_ptr<AppProperty> keep = AppProperty::Instance().shared_from_this();
  AppProperty& store = *keep;
  const int64_t installed = co_await store.GetOrCreateLong(CommonPropertyKeys::FirstInstallTime(),
                                                           [] { return TimeUtil::GetCurrentTimeStamp(); });
  MavoUtils::FirstInstallTime = installed;
  FirstInstallTime.InitValue(installed);
  const std::string fiv = FirstInstallVersion.Get();
  const std::string latest =
      co_await store.GetOrCreateString(CommonPropertyKeys::LatestInstallVersion(), [fiv] { return fiv; });
  // Ends here when the version has not changed, so ordinary starts add nothing to the history. A
  // fresh install ends here too, as latest was just created from the same first version.
  if (latest == versionBuildNumber) co_return;
  co_await store.SetString(CommonPropertyKeys::LatestInstallVersion(), versionBuildNumber);
  // The local copy still holds the value read before the overwrite above.
  co_await store.SetString(CommonPropertyKeys::PrevInstallVersion(), latest);
  const std::string history =
      co_await store.GetOrCreateString(CommonPropertyKeys::PreviousInstalledVersion(), [fiv] { return fiv; });
  std::vector<std::string> versions = StringExtensions::Split(history, '|');
  versions.push_back(versionBuildNumber);
  // Drops the oldest entries from the front: with 16 versions the first is erased and the newest
  // 15 stay.
  if (versions.size() > kMaxInstalledVersions)
    versions.erase(versions.begin(), versions.end() - static_cast<std::ptrdiff_t>(kMaxInstalledVersions));
  std::string joined;
  for (std::size_t i = 0; i < versions.size(); ++i) joined += (i ? "|" : "") + versions[i];
  co_await store.SetString(CommonPropertyKeys::PreviousInstalledVersion(), joined);
}

}  // namespace mavo::sdk::framework
