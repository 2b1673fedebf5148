/*
 * Picks the ad SDK a launch runs on, "MAX" or "QX", and caches the choice for the next launch. The
 * single builder reads the stored group once, in its constructor, and BuildAds and ReportAdsGroup
 * use that fixed value for its whole life. Remote configuration snapshots and the debug calls
 * write only preference keys, which NextLaunchAdsGroupName combines and the next builder picks up.
 * A group name passes through NormalizeAdsGroupName on its way into and out of those keys.
 */
#include "game/integration/JixGameAdsBuilder.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <mutex>

#include "engine/core/Async.h"
#include "engine/core/ExceptionInfo.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Json.h"
#include "engine/storage/Preferences.h"
#include "framework/ads/max/MaxMavoAds.h"
#include "framework/ads/plexa/MavoPlexaAds.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/log/Log.h"
#include "framework/core/remoteconfig/RemoteConfigManager.h"
#include "platform/adnetwork/HeaderBidder.h"
#include "platform/adnetwork/TestAdNetwork.h"

namespace game {

using mavo::sdk::framework::IRemoteConfig;
using mavo::sdk::framework::Log;
using mavo::sdk::framework::MavoAnalytics;
using mavo::sdk::framework::RemoteConfigLastFetchStatus;

namespace {

constexpr const char* kTag = JixGameAdsBuilder::Tag;

std::string Message(std::exception_ptr error) { return engine::ExceptionInfo::From(error).message; }

// The result is "MAX", "QX" or empty. Empty covers a missing key as well as an unusable value, but
// only the latter is logged; the bad value stays stored, so each later read logs it again.
std::string ReadStoredAdsGroupName(const char* key) {
  const std::string stored = engine::Preferences::Instance().GetString(key, "");
  const std::string group = JixGameAdsBuilder::NormalizeAdsGroupName(stored);
  if (group.empty() && !stored.empty())
    Log::W(std::string("[JixGameAdsBuilder] invalid ads group value in ") + key + ": " + stored + ", fallback to MAX.",
           kTag);
  return group;
}

// An unusable name leaves the earlier stored value in place. A usable one is stored in its
// normalized form.
void SaveAdsGroupName(const char* key, const std::string& name) {
  const std::string group = JixGameAdsBuilder::NormalizeAdsGroupName(name);
  if (group.empty()) {
    Log::W("[JixGameAdsBuilder] ignore invalid ads group cache value: " + name + ".", kTag);
    return;
  }
  engine::Preferences& prefs = engine::Preferences::Instance();
  prefs.SetString(key, group);
  prefs.Save();
}

// The one builder of the process; a test reset drops it, so the next use reads the keys afresh.
struct Holder {
  // Guards the pointer below, not the calls made on the builder.
  std::mutex mutex;
  JixGameAdsBuilder* builder = nullptr;
};

Holder& TheHolder() {
  static auto* holder = new Holder();  // never destroyed: the snapshot stream may outlive statics
  return *holder;
}

}  // namespace

struct JixGameAdsBuilderAccess {
  static JixGameAdsBuilder* Make() { return new JixGameAdsBuilder(); }
  static void Drop() {
    JixGameAdsBuilder* old = nullptr;
    {
      // The lock covers only the swap. Disposing and deleting happen after its release, so neither
      // can deadlock by reaching Instance(), which takes the same non-recursive mutex.
      std::lock_guard lock(TheHolder().mutex);
      old = std::exchange(TheHolder().builder, nullptr);
    }
    if (!old) return;
    // Ends the old subscription explicitly, so it does not go on writing the remote key beside the
    // next builder's.
    old->_remoteConfigSubscription.Dispose();
    delete old;
  }
};

namespace {
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { JixGameAdsBuilderAccess::Drop(); });
}  // namespace

// Called for the constructor's effects: it fixes this launch's group and starts listening for
// snapshots.
void JixGameAdsBuilder::PrepareForSdkStartup() { (void)Instance(); }

JixGameAdsBuilder& JixGameAdsBuilder::Instance() {
  // Held during construction too, so the constructor must not call Instance(). A snapshot replayed
  // inside Subscribe is no problem, as its handler uses static functions that do not take this
  // lock.
  std::lock_guard lock(TheHolder().mutex);
  if (!TheHolder().builder) TheHolder().builder = JixGameAdsBuilderAccess::Make();
  return *TheHolder().builder;
}

// Trims whitespace, upper-cases and accepts just the two known names. For " max\n", first is 1 and
// last is 3, so "max" is cut out and "MAX" returned; "abc" or blank text gives empty.
std::string JixGameAdsBuilder::NormalizeAdsGroupName(std::string_view name) {
  const auto first = name.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string_view::npos) return {};
  const auto last = name.find_last_not_of(" \t\r\n\f\v");
  std::string group(name.substr(first, last - first + 1));
  // The unsigned char cast is needed because toupper is undefined for negative char values.
  for (char& c : group) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return group == "MAX" || group == "QX" ? group : std::string();
}

JixGameAdsBuilder::JixGameAdsBuilder() {
  engine::Preferences& prefs = engine::Preferences::Instance();
  // The legacy value is logged and deleted, and has no say in the group chosen below.
  if (prefs.HasKey(LegacyGroupKey)) {
    const std::string legacy = prefs.GetString(LegacyGroupKey, "");
    prefs.DeleteKey(LegacyGroupKey);
    prefs.Save();
    Log::I("[JixGameAdsBuilder] cleared legacy mixed-source ads group cache: " + legacy + ".", kTag);
  }
  // Must precede the subscription: a replayed snapshot may rewrite the remote key, and that should
  // count from the next launch on.
  _startupAdsGroupName = NextLaunchAdsGroupName();
  try {
    // The stream replays the active snapshot, then each activation, on the main thread.
    _remoteConfigSubscription =
        mavo::sdk::framework::RemoteConfigManager::Instance().ObserveConfigGetter().Subscribe(
            [](const IRemoteConfig::Getter& snapshot) { UpdateFromSnapshot(snapshot); });
  } catch (...) {
    Log::W(std::string("[") + kTag + "] subscribe remote config getter failed: " + Message(std::current_exception()),
           kTag);
  }
}

// Every early return, and every exception, which ends in the catch below, leaves the stored remote
// group as it was.
void JixGameAdsBuilder::UpdateFromSnapshot(const IRemoteConfig::Getter& snapshot) {
  if (!snapshot) {
    Log::D("[JixGameAdsBuilder] ignore remote config getter update: getter is null.", kTag);
    return;
  }
  try {
    switch (snapshot->LastFetchStatus()) {
      case RemoteConfigLastFetchStatus::Pending: return;
      case RemoteConfigLastFetchStatus::Failure:
        Log::W("[JixGameAdsBuilder] remote config fetch failed, keep next launch ads group: " + NextLaunchAdsGroupName() +
                   ".",
               kTag);
        return;
      case RemoteConfigLastFetchStatus::Success: break;
    }
    const std::string text = snapshot->GetString(RemoteConfigKey);
    // Empty text becomes a null value and so shares the branch below with a literal null;
    // malformed text throws.
    const engine::Json config = text.empty() ? engine::Json() : engine::ParseJsonOrThrow(text);
    if (config.is_null()) {
      Log::W("[JixGameAdsBuilder] remote config revaruv_ads_config is empty, keep next launch ads group: " +
                 NextLaunchAdsGroupName() + ".",
             kTag);
      return;
    }
    if (!config.is_object()) throw std::invalid_argument("revaruv_ads_config is not a JSON object");
    std::string value = "MAX";  // the record's default when "ads_sdk" is absent
    // A value that is not a string is kept as its JSON text, so 1 becomes "1", which fails
    // normalization and shows up in the warning. An empty object stores "MAX", even over an
    // earlier "QX".
    if (auto member = config.find("ads_sdk"); member != config.end())
      value = member->is_string() ? member->get<std::string>() : member->dump();
    const std::string group = NormalizeAdsGroupName(value);
    if (group.empty()) {
      Log::W("[JixGameAdsBuilder] remote config revaruv_ads_config.ads_sdk is invalid: " + value +
                 ", keep next launch ads group: " + NextLaunchAdsGroupName() + ".",
             kTag);
      return;
    }
    // Read before the save, only to tell the log whether the group changed.
    const std::string previous = ReadStoredAdsGroupName(RemoteGroupKey);
    SaveAdsGroupName(RemoteGroupKey, group);
    if (previous == group) {
      Log::I("[JixGameAdsBuilder] remote ads group unchanged: " + group + ".", kTag);
    } else {
      // The effective group can differ from the one just saved: with a debug override of "MAX", a
      // remote change to "QX" still reports "MAX".
      Log::I("[JixGameAdsBuilder] remote ads group cache changed: " + (previous.empty() ? std::string("无") : previous) +
                 " -> " + group + ", next launch effective group: " + NextLaunchAdsGroupName() + ".",
             kTag);
    }
  } catch (...) {
    Log::W(std::string("[") + kTag + "] update ads group cache from remote config failed: " +
               Message(std::current_exception()),
           kTag);
  }
}

// The debug key wins, so an override outlasts remote updates until DebugResetGroupName removes it.
// The result is never empty.
std::string JixGameAdsBuilder::NextLaunchAdsGroupName() {
  if (std::string debug = ReadStoredAdsGroupName(DebugGroupKey); !debug.empty()) return debug;
  if (std::string remote = ReadStoredAdsGroupName(RemoteGroupKey); !remote.empty()) return remote;
  return "MAX";
}

std::string JixGameAdsBuilder::CurrentAndNextAdsGroupInfo() const {
  return _startupAdsGroupName + " 下次: " + NextLaunchAdsGroupName();
}

// Toggles the group of the next launch, not the running one, so a second call returns to the first
// group. The override stays set even then and keeps hiding the remote value.
std::string JixGameAdsBuilder::DebugChangeGroupName() {
  const std::string current = NextLaunchAdsGroupName();
  const std::string next = current == "MAX" ? "QX" : "MAX";
  SaveAdsGroupName(DebugGroupKey, next);
  Log::I("[JixGameAdsBuilder] debug override ads group: " + current + " -> " + next + ", will take effect next launch.",
         kTag);
  return next;
}

// The cached remote group goes too, but a later successful snapshot can store one again before the
// next launch.
void JixGameAdsBuilder::DebugResetGroupName() {
  engine::Preferences& prefs = engine::Preferences::Instance();
  for (const char* key : {DebugGroupKey, RemoteGroupKey, LegacyGroupKey}) prefs.DeleteKey(key);
  prefs.Save();
  Log::I("[JixGameAdsBuilder] debug reset ads group cache and override, fallback to MAX next launch.", kTag);
}

// Each call makes a new SDK object. The startup group is either "MAX" or "QX", so whatever is not
// "QX" takes the MAX path.
std::shared_ptr<mavo::sdk::framework::MavoAdsSdk> JixGameAdsBuilder::BuildAds() const {
  Log::I("[JixGameAdsBuilder] startup ads group: requested=" + _startupAdsGroupName + ", actual=" +
             _startupAdsGroupName + ".",
         kTag);
  if (_startupAdsGroupName == "QX") return std::make_shared<mavo::sdk::framework::ads::plexa::MavoPlexaAds>();
  // The MAX engine is handed the device's mediation SDK: on the desktop, the local test ad network.
  return std::make_shared<mavo::sdk::framework::ads::MaxMavoAds>(
      platform::adnetwork::TestAdNetwork::Instance(), platform::adnetwork::TestHeaderBidder::Instance());
}

// Both reports carry the group in use, not the one cached for the next launch. The property's task
// is not awaited.
void JixGameAdsBuilder::ReportAdsGroup() const {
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

// The builder is looked up on each call, so after a test reset this uses the new one. The group is
// reported before the SDK object exists.
engine::Task<std::shared_ptr<mavo::sdk::framework::MavoAdsSdk>> JixGameAdsSpec::BuildAdsSdk() {
  JixGameAdsBuilder& builder = JixGameAdsBuilder::Instance();
  builder.ReportAdsGroup();
  co_return builder.BuildAds();
}

}  // namespace game
