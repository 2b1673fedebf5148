#pragma once
// The ad engine of this launch: its ads group, "MAX" (the MAX engine) or "QX" (the Plexa engine),
// fixed once when the bridge service starts and handed to the framework's ads manager through the
// game's ads description. Remote configuration ("revaruv_ads_config" {"ads_sdk": …}) switches the
// group for the next launch only: each successful snapshot's valid value is cached under
// "jix_remote_ads_group_name_v2" and read at the following start. A debug override
// ("jix_debug_ads_group_name") wins over the cache until it is reset. Names are trimmed and
// upper-cased; anything but the two groups is invalid and a launch without a valid one plays on
// "MAX". Main thread.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Task.h"
#include "engine/reactive/Subscription.h"
#include "framework/core/ads/IAdsSpecDelegate.h"

namespace mavo::sdk::framework {
class IRemoteConfigGetter;
class MavoAdsSdk;
}

namespace game {

class JixGameAdsBuilder {
 public:
  static constexpr const char* Tag = "JixGameAdsBuilder";
  static constexpr const char* DebugGroupKey = "jix_debug_ads_group_name";
  static constexpr const char* RemoteGroupKey = "jix_remote_ads_group_name_v2";
  static constexpr const char* LegacyGroupKey = "jix_local_ads_group_name";
  static constexpr const char* RemoteConfigKey = "revaruv_ads_config";

  // Touches the instance, so the group is fixed before the framework asks for it.
  static void PrepareForSdkStartup();
  // Made on first use: deletes the legacy key, fixes the group, follows remote snapshots.
  static JixGameAdsBuilder& Instance();

  const std::string& AdsGroupName() const { return _startupAdsGroupName; }
  // The group the next launch will use, read afresh from the stored keys.
  static std::string NextLaunchAdsGroupName();
  // This launch's group + " 下次: " + the next launch's.
  std::string CurrentAndNextAdsGroupInfo() const;
  // Flips the next launch's group between "MAX" and "QX" by a stored override; answers the new group.
  static std::string DebugChangeGroupName();
  // Forgets the override and the cached groups: the next launch falls back to "MAX".
  static void DebugResetGroupName();
  // "MAX" the MAX engine over the device's mediation SDK, "QX" a new Plexa engine.
  std::shared_ptr<mavo::sdk::framework::MavoAdsSdk> BuildAds() const;
  // The group as the maker's user property "ads_sdk" and the event "revaruv_ads".
  void ReportAdsGroup() const;

  // "MAX", "QX", or "" for anything else.
  static std::string NormalizeAdsGroupName(std::string_view name);
  // What one remote snapshot does to the cached group (the running launch keeps its own).
  static void UpdateFromSnapshot(const std::shared_ptr<const mavo::sdk::framework::IRemoteConfigGetter>& snapshot);

 private:
  JixGameAdsBuilder();
  friend struct JixGameAdsBuilderAccess;

  std::string _startupAdsGroupName;
  engine::Subscription _remoteConfigSubscription;
};

class JixGameAdsSpec final : public mavo::sdk::framework::IAdsSpecDelegate {
 public:
  static JixGameAdsSpec& Instance();
  engine::Task<std::shared_ptr<mavo::sdk::framework::MavoAdsSdk>> BuildAdsSdk() override;
};

}  // namespace game
