#pragma once
// What the Plexa engine and unit tests share: an ads service that holds the profile and records
// injections, a configuration store whose remote downloads the test scripts, the plug-in stand-in
// started through the bridge, and frames that settle tasks completed on the plug-in's threads.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/ExceptionInfo.h"
#include "engine/reactive/ReactiveProperty.h"
#include "framework/ads/plexa/MavoPlexaAds.h"
#include "framework/core/ads/AdsManagerDelegate.h"
#include "framework/core/remoteconfig/RemoteConfigUtils.h"
#include "framework/tests/FrameworkTest.h"
#include "framework/tests/ads/plexa/PlexaTestSupport.h"
#include "framework/tests/nativeads/engines/PlexaEngineTestSupport.h"

namespace mavo::sdk::framework::ads::plexa::testing {

using PluginLibrary = ::platform::plexaadsplugin::PlexaAdsPluginLibrary;
using ::mavo::varozu::ads::plexaads::testing::BridgeLog;
using ::mavo::varozu::ads::plexaads::testing::ConfigJson;

inline AdsProfile UnitsProfile() {
  AdsProfile profile;
  profile.MaxSdkKey = MaxSdkKey{"max-key-0123456789", ""};
  profile.InterstitialId = AdUnitId{"inter-unit", ""};
  profile.RewardsId = AdUnitId{"rewarded-unit", ""};
  profile.NativeInterstitialId = AdUnitId{"native-unit", ""};
  profile.BannerId = AdUnitId{"banner-unit", ""};
  profile.TradPlusCreativeKey = AdAppId{"", ""};
  return profile;
}

// The registered ads service: the engine reads its profile and injects into it.
class ProfileAdsService final : public AdsManagerDelegate {
 public:
  explicit ProfileAdsService(framework::AdsProfile initial = UnitsProfile())
      : profile(std::make_shared<const framework::AdsProfile>(std::move(initial))) {
    Register(this);
  }
  ~ProfileAdsService() override { Unregister(this); }

  engine::Observable<bool> ObservableInitialized() const override { return _initialized.AsObservable(); }
  bool IsInitialized() const override { return true; }
  std::shared_ptr<const IAdsProfile> AdsProfile() const override { return profile; }
  void InjectClientBidderProfiles(std::vector<ClientBidderProfile> profiles, std::string source) override {
    injections.push_back(source + " " + std::to_string(profiles.size()));
    profile = profile->SetClientBidderProfiles(std::move(profiles));
  }

  std::shared_ptr<const IAdsProfile> profile;
  std::vector<std::string> injections;  // "<source> <count>"

 private:
  engine::ReactiveProperty<bool> _initialized{true};
};

// Remote downloads by path: a path without an answer fails. Counts every request.
struct ScriptedDownloads {
  std::mutex mutex;
  std::map<std::string, std::string> answers;
  std::vector<std::string> requested;
  // Set: the banner's local configuration waits for it, so a test can hold a creation midway.
  std::optional<engine::TaskCompletionSource<std::string>> heldBanner;
};

class ScriptedProfileProvider final : public IRemoteAdEngineProfileProvider {
 public:
  engine::Task<AdEngineProfile> RequestProfile() override {
    return engine::FromResult(AdEngineProfile("interstitial.json", "rewarded.json", "native.json"));
  }
};

class ScriptedRemoteProvider final : public IRemoteAdEngineConfigProvider {
 public:
  explicit ScriptedRemoteProvider(std::shared_ptr<ScriptedDownloads> downloads) : _downloads(std::move(downloads)) {}
  engine::Task<std::string> RequestConfigJson(std::string path) override {
    std::lock_guard lock(_downloads->mutex);
    _downloads->requested.push_back(path);
    auto found = _downloads->answers.find(path);
    if (found == _downloads->answers.end())
      return engine::FromException<std::string>(std::make_exception_ptr(std::runtime_error("no download for " + path)));
    return engine::FromResult(found->second);
  }

 private:
  std::shared_ptr<ScriptedDownloads> _downloads;
};

class ScriptedLocalProvider final : public ILocalAdEngineConfigProvider {
 public:
  explicit ScriptedLocalProvider(std::shared_ptr<ScriptedDownloads> downloads) : _downloads(std::move(downloads)) {}
  engine::Task<std::string> RequestConfigJson(AdType adType) override {
    if (adType == AdType::Banner) {
      std::lock_guard lock(_downloads->mutex);
      if (_downloads->heldBanner) return _downloads->heldBanner->GetTask();
    }
    return engine::FromResult(ConfigJson(adType == AdType::Banner ? "banner-unit" : "native-unit"));
  }

 private:
  std::shared_ptr<ScriptedDownloads> _downloads;
};

class ScriptedInitProvider final : public IRemoteAdsPlexaAdsInitProvider {
 public:
  PlexaAdsRemoteInitProfile RequestPlexaAdsInitProfile() override {
    return PlexaAdsRemoteInitProfile(std::vector<std::string>{"MAX"});
  }
};

// The engine with scripted sources, the plug-in stand-in behind the bridge, remote values the test
// sets and the property store in memory.
class MavoPlexaAdsTest : public FrameworkTest {
 protected:
  MavoPlexaAdsTest() {
    RemoteConfigUtils::SetMock(remote);
    plexa->segmentsSource = [] { return engine::FromResult(std::vector<SegmentData>{{6, {1, 2}}}); };
    plexa->configSource = [downloads = downloads] {
      return MavoPlexaAds::ConfigChoice{
          std::make_shared<PlexaAdsConfigStore>(std::make_shared<ScriptedProfileProvider>(),
                                                std::make_shared<ScriptedRemoteProvider>(downloads),
                                                std::make_shared<ScriptedLocalProvider>(downloads),
                                                std::make_shared<ScriptedInitProvider>()),
          false};
    };
    downloads->answers = {{"interstitial.json", ConfigJson("inter-unit")}, {"rewarded.json", ConfigJson("rewarded-unit")}};
  }
  ~MavoPlexaAdsTest() override { RemoteConfigUtils::ClearMock(); }

  // Frames until the task completes (the plug-in answers on its own threads).
  template <class T>
  T Settle(const engine::Task<T>& task) {
    for (int i = 0; i < 100000 && !task.IsCompleted(); ++i) {
      engine.Step(0);
      PluginLibrary::Flush();
      std::this_thread::yield();
    }
    EXPECT_TRUE(task.IsCompleted()) << "never completed";
    if (task.IsFaulted()) ADD_FAILURE() << engine::ExceptionInfo::From(task.Exception()).message;
    if constexpr (!std::is_void_v<T>) return task.Result();
  }
  // The message a task failed with ("" when it did not).
  template <class T>
  std::string Failure(const engine::Task<T>& task) {
    for (int i = 0; i < 100000 && !task.IsCompleted(); ++i) {
      engine.Step(0);
      PluginLibrary::Flush();
      std::this_thread::yield();
    }
    return task.IsFaulted() ? engine::ExceptionInfo::From(task.Exception()).message : std::string();
  }
  // Frames of 0.1 s with the plug-in's reports landing.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      engine.Step(0.1f);
      PluginLibrary::Flush();
    }
    engine.Step(0);
  }
  bool Start(std::optional<MavoUser> user = std::nullopt) { return Settle(plexa->InitSdk(std::move(user))); }
  std::vector<std::string> PluginMethods() const {
    std::vector<std::string> methods;
    for (const auto& call : PluginLibrary::Calls()) methods.push_back(call.method);
    return methods;
  }
  int Count(const std::vector<std::string>& methods, const std::string& method) const {
    return static_cast<int>(std::count(methods.begin(), methods.end(), method));
  }

  PropertyStoreScope store;
  std::shared_ptr<FakeRemoteConfig> remote = std::make_shared<FakeRemoteConfig>();
  ProfileAdsService service;
  std::shared_ptr<ScriptedDownloads> downloads = std::make_shared<ScriptedDownloads>();
  std::shared_ptr<MavoPlexaAds> plexa = std::make_shared<MavoPlexaAds>();
  BridgeLog log;
};

}  // namespace mavo::sdk::framework::ads::plexa::testing
