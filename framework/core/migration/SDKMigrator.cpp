/*
 * Copies the earlier generation's identity, install history, signed-in user and last offline date
 * into the property store. Migrate reads each old value on its own and adds what it finds to one
 * bundle, so a missing value leaves out only its own property. The bundle is then stored in a
 * single call. The order after that matters: the store's answer first, then the marker, then the
 * removal of the old tokens.
 */
#include "framework/core/migration/SDKMigrator.h"

#include <cstdint>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/device/DeviceInfo.h"
#include "engine/storage/Preferences.h"
#include "framework/core/account/MavoUser.h"
#include "framework/core/log/Log.h"
#include "framework/core/migration/LocalDataManager.h"
#include "framework/core/storage/AppProperty.h"
#include "framework/core/storage/CommonPropertyKeys.h"
#include "framework/core/storage/PropertyKeys.h"
#include "framework/core/utils/MavoFoundation.h"
#include "framework/core/utils/StringExtensions.h"

namespace mavo::sdk::framework {

using storage::CommonPropertyKeys;
using storage::PropertyKeys;

namespace {

constexpr const char* kSavedDeviceId = "SavedDeviceId";
constexpr const char* kFirebaseId = "FIREBASE_ID";
constexpr const char* kFirstOpenTime = "FIRST_OPEN_TIME";
constexpr const char* kFirstInstallVersion = "_FirstInstallVersion";
constexpr const char* kInstallVersionList = "_InstallVersionList";
constexpr const char* kUid = "VAV_UID";
constexpr const char* kAuthToken = "VAV_AUTH_TOKEN";
constexpr const char* kCloudToken = "FIREBASE_AUTH_TOKEN";
constexpr const char* kTokenTime = "VAV_FIREBASE_TOKEN_TIME";
constexpr const char* kNetworkMonitorData = "mavo_network_monitor_data";

// The device, instance and user ids pass through here before they are logged; the tokens are not
// logged at all.
std::string Masked(const std::string& value) { return StringExtensions::ToSecretString(value, 4); }



}  // namespace

engine::Task<bool> SDKMigrator::Migrate() {
  std::string failure;
  try {
    // Nothing reaches the store while this is being filled, so an exception in any step below
    // leaves the store as it was.
    storage::PropertyBundle bundle;
    std::string deviceId;
    if (LocalDataManager::GetString(kSavedDeviceId, deviceId)) {
      bundle.SetString(CommonPropertyKeys::DeviceId(), deviceId);
      bundle.SetString(PropertyKeys::AnonymousSecretKey(), deviceId);  // sealed by the store
      Log::D("Migrate device id: " + Masked(deviceId), kTag);
    } else {
      // In this case only the device id is set; the anonymous secret key is left out of the
      // bundle, as it is taken from a saved id alone.
      deviceId = engine::DeviceInfo::Instance().UniqueDeviceId();
      bundle.SetString(CommonPropertyKeys::DeviceId(), deviceId);
      Log::D("No saved device id found, using the device's identifier: " + Masked(deviceId), kTag);
    }

    std::string instanceId;
    if (LocalDataManager::GetString(kFirebaseId, instanceId)) {
      bundle.SetString(CommonPropertyKeys::AppInstanceId(), instanceId);
      Log::D("Migrate app instance id: " + Masked(instanceId), kTag);
    }

    std::string firstOpen;
    if (LocalDataManager::GetString(kFirstOpenTime, firstOpen)) {
      // The time was kept as text. One that is not a number is skipped and the other values still
      // go through.
      if (const auto time = storage::PropertyCodec::ToLong(firstOpen)) {
        bundle.SetLong(CommonPropertyKeys::FirstInstallTime(), *time);
        Log::D("Migrate first install time: " + std::to_string(*time), kTag);
      } else {
        Log::D("First open time is not a number, not migrated", kTag);
      }
    }

    const auto info = engine::Resources::Load<engine::TextAsset>("build_info");
    const std::string buildInfo = info ? info->Text() : "";
    std::string version = engine::DeviceInfo::Instance().AppVersion();
    std::string buildNumber;
    // With a hyphen the text supplies both parts: "1.4.2-305" gives version "1.4.2" and build
    // number "305". Otherwise the version is the one the device reports, and no build number is
    // stored.
    if (buildInfo.find('-') != std::string::npos) {
      const auto parts = StringExtensions::Split(buildInfo, '-');
      version = parts[0];
      buildNumber = parts[1];
    }
    bundle.SetString(CommonPropertyKeys::Version(), version);
    if (!buildNumber.empty()) bundle.SetString(CommonPropertyKeys::BuildNumber(), buildNumber);
    Log::D("Migrate version: " + version + ", build number: " + buildNumber, kTag);

    std::string firstVersion;
    if (LocalDataManager::GetString(kFirstInstallVersion, firstVersion)) {
      bundle.SetString(CommonPropertyKeys::FirstInstallVersion(), firstVersion);
      Log::D("Migrate first install version: " + firstVersion, kTag);
    }

    std::string versionList;
    if (LocalDataManager::GetString(kInstallVersionList, versionList)) {
      std::string joined;
      const auto versions = StringExtensions::Split(versionList, ',');
      // The separator goes before each entry but the first: "1.0,1.1,1.2" becomes "1.0|1.1|1.2".
      for (std::size_t i = 0; i < versions.size(); ++i) joined += (i ? "|" : "") + versions[i];
      bundle.SetString(CommonPropertyKeys::PreviousInstalledVersion(), joined);
      Log::D("Migrate install version list: " + joined, kTag);
    }

    std::string uid, token, cloudToken;
    // A user needs all three texts, and an empty one counts as missing. With fewer, no user record
    // is written and the old tokens stay where they are.
    const bool user = LocalDataManager::GetString(kUid, uid) && LocalDataManager::GetString(kAuthToken, token) &&
                      LocalDataManager::GetString(kCloudToken, cloudToken);
    if (user) {
      int32_t createdAt = 0;
      LocalDataManager::GetInt(kTokenTime, createdAt);
      // A missing time stays 0. A negative one is raised to 0 before the cast, because -1 as an
      // unsigned 64-bit number would be 18446744073709551615.
      const MavoUser record(uid, token, cloudToken, static_cast<std::uint64_t>(createdAt < 0 ? 0 : createdAt), "");
      bundle.SetString(PropertyKeys::AccountSaasUser(), record.ToJson());
      Log::D("Migrate user: " + Masked(uid), kTag);
    }

    std::string monitorData;
    if (LocalDataManager::GetString(kNetworkMonitorData, monitorData)) {
      const auto fields = StringExtensions::Split(monitorData, '|');
      // The size is tested before the second field is read. With too few fields or an unreadable
      // date the property is left out; "a|2023-07-04Z" gives 20230704.
      if (const auto date = fields.size() >= 2 ? LocalDataManager::ParseDate(fields[1]) : std::nullopt) {
        const int32_t day = LocalDataManager::GetYYYYMMDDUtcNum(*date);
        bundle.SetInt(CommonPropertyKeys::LatestMavoOfflineDate(), day);
        Log::D("Migrate offline date: " + std::to_string(day), kTag);
      }
    }

    // A refused write jumps to the handler, past both the marker and the deletion, so the old
    // values are still there for another attempt.
    if (!co_await storage::AppProperty::Instance().SetProperties(bundle))
      throw std::runtime_error("the migrated values were not stored");
    OnMigrateCompleted();
    // Deleting comes last because the old copies are the only ones until the store has accepted
    // the record. Should the area run again, the missing tokens make `user` false and the bundle
    // carries no user record.
    if (user) {
      // The tokens now live only in the sealed user record.
      engine::Preferences& preferences = engine::Preferences::Instance();
      preferences.DeleteKey(kAuthToken);
      preferences.DeleteKey(kCloudToken);
      preferences.Save();
    }
    co_return true;
  } catch (...) {
    failure = MavoFoundation::MessageOf(std::current_exception());
  }
  Log::W("SDKMigrator failed " + failure, kTag);
  co_return false;
}

}  // namespace mavo::sdk::framework
