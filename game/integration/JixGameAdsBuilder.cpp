/*
 * Holds the ads group of the running launch, reports it to analytics and builds the ad engine. The
 * framework enters through JixGameAdsSpec::BuildAdsSdk, which uses the one JixGameAdsBuilder for
 * both steps. The stored preferences are a separate matter: the debug methods change only them and
 * what NextLaunchAdsGroupName answers, while _startupAdsGroupName keeps its value from
 * construction on.
 */
#include "game/integration/JixGameAdsBuilder.h"

#include <cctype>

#include "engine/core/Async.h"
#include "engine/storage/Preferences.h"
#include "framework/ads/max/MaxMavoAds.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/log/Log.h"
#include "platform/adnetwork/HeaderBidder.h"
#include "platform/adnetwork/TestAdNetwork.h"

namespace game {

using mavo::sdk::framework::Log;
using mavo::sdk::framework::MavoAnalytics;

void JixGameAdsBuilder::PrepareForSdkStartup() { (void)Instance(); }

JixGameAdsBuilder& JixGameAdsBuilder::Instance() {
  static JixGameAdsBuilder instance;
  return instance;
}

namespace {

constexpr const char* kDebugGroupKey = "jix_debug_ads_group_name";
constexpr const char* kRemoteGroupKey = "jix_remote_ads_group_name_v2";
constexpr const char* kLegacyGroupKey = "jix_local_ads_group_name";

// Case is ignored but spaces are not: "max" becomes "MAX", while "qx " becomes "", the sign for no
// valid group. The cast to unsigned char is needed because std::toupper is undefined for negative
// char values.
std::string Normalized(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name == "MAX" || name == "QX" ? name : std::string();
}

std::string ReadStoredAdsGroupName(const char* key) {
  const std::string stored = engine::Preferences::Instance().GetString(key, "");
  const std::string group = Normalized(stored);
  // Warns only when something was stored but not recognised; a key never set is normal and stays
  // quiet.
  if (group.empty() && !stored.empty())
    Log::W(std::string("[JixGameAdsBuilder] invalid ads group value in ") + key + ": " + stored + ", fallback to MAX.",
           JixGameAdsBuilder::Tag);
  return group;
}

}  // namespace

// The running launch keeps "MAX" until the engine choice comes; only the next launch's group is stored.
JixGameAdsBuilder::JixGameAdsBuilder() : _startupAdsGroupName("MAX") {}

std::string JixGameAdsBuilder::NextLaunchAdsGroupName() {
  // The debug override beats the remote value: debug "qx" with remote "MAX" gives "QX". An invalid
  // debug value reads as empty, so the remote key is still tried before "MAX".
  if (std::string debug = ReadStoredAdsGroupName(kDebugGroupKey); !debug.empty()) return debug;
  if (std::string remote = ReadStoredAdsGroupName(kRemoteGroupKey); !remote.empty()) return remote;
  return "MAX";
}

std::string JixGameAdsBuilder::CurrentAndNextAdsGroupInfo() const {
  return _startupAdsGroupName + " 下次: " + NextLaunchAdsGroupName();
}

std::string JixGameAdsBuilder::DebugChangeGroupName() {
  // The flip starts from the effective group, not from the override alone. With no override and
  // remote "QX", the first call stores "MAX".
  const std::string current = NextLaunchAdsGroupName();
  const std::string next = current == "MAX" ? "QX" : "MAX";
  engine::Preferences& prefs = engine::Preferences::Instance();
  prefs.SetString(kDebugGroupKey, next);
  prefs.Save();
  Log::I("[JixGameAdsBuilder] debug override ads group: " + current + " -> " + next + ", will take effect next launch.",
         Tag);
  return next;
}

void JixGameAdsBuilder::DebugResetGroupName() {
  engine::Preferences& prefs = engine::Preferences::Instance();
  // Removing the override alone would let a cached remote "QX" win again, so the cached groups go
  // with it.
  for (const char* key : {kDebugGroupKey, kRemoteGroupKey, kLegacyGroupKey}) prefs.DeleteKey(key);
  prefs.Save();
  Log::I("[JixGameAdsBuilder] debug reset ads group cache and override, fallback to MAX next launch.", Tag);
}

std::shared_ptr<mavo::sdk::framework::MavoAdsSdk> JixGameAdsBuilder::BuildAds() const {
  Log::I("[JixGameAdsBuilder] startup ads group: requested=" + _startupAdsGroupName + ", actual=" +
             _startupAdsGroupName + ".",
         Tag);
  // The engine is handed the device's mediation SDK: on the desktop, the local test ad network.
  return std::make_shared<mavo::sdk::framework::ads::MaxMavoAds>(
      platform::adnetwork::TestAdNetwork::Instance(), platform::adnetwork::TestHeaderBidder::Instance());
}

void JixGameAdsBuilder::ReportAdsGroup() const {
  // Forget starts the property update without waiting for it, so this method can stay synchronous
  // and go straight on to the event.
  engine::Forget(MavoAnalytics::Instance().SetUserProperty(
      "ads_sdk", _startupAdsGroupName,
      mavo::sdk::framework::AnalyticsCapabilities(mavo::sdk::framework::AnalyticsCapabilities::Mavo)));
  MavoAnalytics::Instance().LogMavoEvent("revaruv_ads",
                                         {{"item_category", std::string("sdk_init")}, {"ads_sdk", _startupAdsGroupName}});
}

JixGameAdsSpec& JixGameAdsSpec::Instance() {
  static JixGameAdsSpec instance;
  return instance;
}

engine::Task<std::shared_ptr<mavo::sdk::framework::MavoAdsSdk>> JixGameAdsSpec::BuildAdsSdk() {
  JixGameAdsBuilder& builder = JixGameAdsBuilder::Instance();
  // Reported before building, so the group is sent even if building the engine then fails.
  builder.ReportAdsGroup();
  co_return builder.BuildAds();
}

}  // namespace game
