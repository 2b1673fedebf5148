// A launch on the Plexa engine, headless: wall time from the engine's start (`InitSdk` over the
// plug-in stand-in) to its four formats available (banner, interstitial, native interstitial and
// rewarded made by the engine's factories, loaded, and reported loaded by the plug-in), with each
// frame as long as the wall time since the one before, as on a device. Goal: under 2 s
// ("ratio_to_2s_goal", at most 1 meets it) at the stand-in's default fill latency. The engine reads
// its unit configurations as a launch after a fetch without engine profiles does: the app's
// packaged defaults (after a failed fetch each full-screen unit first waits the profile provider's
// 15 s). Beside it, the bare reference: the same start, creations and loads straight on the bridge
// ("ratio_to_bare": what the store, the factories and the units add; "bare_seconds").
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "framework/ads/plexa/FirebaseConfigAdEngineProfileProvider.h"
#include "framework/ads/plexa/FirebaseConfigPlexaAdsInitProvider.h"
#include "framework/ads/plexa/FirebaseStorageAdEngineConfigProvider.h"
#include "framework/ads/plexa/LocalAdEngineConfigProvider.h"
#include "framework/ads/plexa/MavoPlexaAds.h"
#include "framework/ads/plexa/PlexaAdsConfigStore.h"
#include "framework/ads/plexa/PlexaAdsUnits.h"
#include "framework/core/ads/AdsManagerDelegate.h"
#include "framework/core/log/Log.h"
#include "framework/core/remoteconfig/RemoteConfigUtils.h"
#include "framework/nativeads/jni/PlexaAdsAndroidApi.h"
#include "framework/nativeads/records/DefaultAdConfig.h"
#include "framework/nativeads/records/PlexaAdsConfig.h"
#include "framework/nativeads/records/SegmentCollection.h"
#include "bench/FrameworkBench.h"
#include "framework/tests/ads/plexa/PlexaTestSupport.h"
#include "platform/plexaadsplugin/PlexaAdsPluginLibrary.h"

namespace {

namespace fw = mavo::sdk::framework;
namespace plexa = fw::ads::plexa;
namespace plexaads = ::mavo::varozu::ads::plexaads;
using Plugin = ::platform::plexaadsplugin::PlexaAdsPluginLibrary;
using Clock = std::chrono::steady_clock;

constexpr int kFrameLimit = 60'000;

fw::AdsProfile Profile() {
  fw::AdsProfile profile;
  profile.MaxSdkKey = fw::MaxSdkKey{"max-key-0123456789", ""};
  profile.InterstitialId = fw::AdUnitId{"inter-unit", ""};
  profile.RewardsId = fw::AdUnitId{"rewarded-unit", ""};
  profile.NativeInterstitialId = fw::AdUnitId{"native-unit", ""};
  profile.BannerId = fw::AdUnitId{"banner-unit", ""};
  profile.TradPlusCreativeKey = fw::AdAppId{"", ""};
  return profile;
}

// The registered ads service, as the launch's ads manager is to the engine: it holds the profile.
class ProfileService final : public fw::AdsManagerDelegate {
 public:
  ProfileService() { Register(this); }
  ~ProfileService() override { Unregister(this); }
  engine::Observable<bool> ObservableInitialized() const override { return _initialized.AsObservable(); }
  bool IsInitialized() const override { return true; }
  std::shared_ptr<const fw::IAdsProfile> AdsProfile() const override { return _profile; }
  void InjectClientBidderProfiles(std::vector<fw::ClientBidderProfile> profiles, std::string) override {
    _profile = _profile->SetClientBidderProfiles(std::move(profiles));
  }

 private:
  std::shared_ptr<const fw::IAdsProfile> _profile = std::make_shared<const fw::AdsProfile>(Profile());
  engine::ReactiveProperty<bool> _initialized{true};
};

// Frames until `done` holds, each as long as the wall time since the one before and at most 1,000
// a second (the plug-in answers on its own threads in real time, its fills come on the frame
// clock); the frames it took, or -1.
int FramesUntil(engine::Engine& engine, const std::function<bool()>& done) {
  auto last = Clock::now();
  for (int frame = 0; frame < kFrameLimit; ++frame) {
    if (done()) return frame;
    std::this_thread::sleep_until(last + std::chrono::milliseconds(1));
    const auto now = Clock::now();
    engine.Step(std::chrono::duration<float>(now - last).count());
    last = now;
    Plugin::Flush();
  }
  return done() ? kFrameLimit : -1;
}

template <class T>
bool Await(engine::Engine& engine, const engine::Task<T>& task, int& frames) {
  const int took = FramesUntil(engine, [&] { return task.IsCompleted(); });
  if (took < 0 || task.IsFaulted()) return false;
  frames += took;
  return true;
}

bool AllLoaded(const std::vector<int64_t>& ids) {
  for (int64_t id : ids)
    if (Plugin::StateOf(id) != "loaded") return false;
  return !ids.empty();
}

template <class Unit>
int64_t EngineIdOf(const std::shared_ptr<fw::Ads>& unit) {
  auto typed = std::dynamic_pointer_cast<Unit>(unit);
  return typed && typed->NativeEngine() ? typed->NativeEngine()->EngineId() : -1;
}

// The engine's road; the frames it took, or -1.
int EngineRun(engine::Engine& engine, std::shared_ptr<fw::IRemoteConfig> remote) {
  auto ads = std::make_shared<plexa::MavoPlexaAds>();
  ads->configSource = [remote] {
    return plexa::MavoPlexaAds::ConfigChoice{
        std::make_shared<plexa::PlexaAdsConfigStore>(
            std::make_shared<plexa::FirebaseConfigAdEngineProfileProvider>(remote),
            std::make_shared<plexa::FirebaseStorageAdEngineConfigProvider>(),
            std::make_shared<plexa::LocalAdEngineConfigProvider>(), std::make_shared<plexa::FirebaseConfigPlexaAdsInitProvider>(remote)),
        false};
  };
  int frames = 0;
  if (!Await(engine, ads->InitSdk(std::nullopt), frames)) return -1;
  auto banner = ads->CreateBannerAds("", nullptr);
  auto inter = ads->GetInterstitialAds(fw::AdId{});
  auto native = ads->GetNativeInterstitialAds(fw::AdId{});
  auto rewarded = ads->GetRewardsAds();
  for (auto* task : {&banner, &inter, &native, &rewarded})
    if (!Await(engine, *task, frames) || task->Result()->IsPlaceholder()) return -1;
  std::vector<engine::Task<fw::AdCause>> loads;
  for (auto* task : {&banner, &inter, &native, &rewarded}) loads.push_back(task->Result()->Load());
  const std::vector<int64_t> ids{EngineIdOf<plexa::PlexaAdsBanner>(banner.Result()),
                                 EngineIdOf<plexa::PlexaAdsInterstitial>(inter.Result()),
                                 EngineIdOf<plexa::PlexaAdsNativeInterstitial>(native.Result()),
                                 EngineIdOf<plexa::PlexaAdsRewarded>(rewarded.Result())};
  const int loaded = FramesUntil(engine, [&] { return AllLoaded(ids); });
  return loaded < 0 ? -1 : frames + loaded;
}

// The same start, creations and loads straight on the bridge; the frames it took, or -1.
int BareRun(engine::Engine& engine) {
  plexaads::PlexaAdsAndroidApi api;
  const plexaads::PlexaAdsProfile profile({plexaads::AdPlatformType::MAX}, "max-key-0123456789", std::nullopt,
                                          std::nullopt, std::nullopt, std::nullopt, std::nullopt, "unknown", "",
                                          false, plexaads::SegmentCollection(), std::nullopt, std::nullopt, false);
  int frames = 0;
  if (!Await(engine, api.Initialize(profile, {}, {}), frames)) return -1;
  const auto config = [](const std::string& unit) {
    return plexaads::PlexaAdsConfig(plexaads::PlexaAdsStrategy::Default, unit,
                                    std::make_shared<plexaads::DefaultAdConfig>(plexaads::AdPlatformType::MAX, unit,
                                                                                std::nullopt))
        .ToJson();
  };
  auto banner = api.CreateBannerAd(config("banner-unit"));
  auto inter = api.CreateInterstitialAd(config("inter-unit"));
  auto native = api.CreateNativeInterstitialAd(config("native-unit"));
  auto rewarded = api.CreateRewardedAd(config("rewarded-unit"));
  for (auto* task : {&banner, &inter, &native, &rewarded})
    if (!Await(engine, *task, frames)) return -1;
  std::vector<engine::Task<void>> inits{api.InitializeBannerAd(banner.Result()), api.InitializeInterstitialAd(inter.Result()),
                                        api.InitializeNativeInterstitialAd(native.Result()),
                                        api.InitializeRewardedAd(rewarded.Result())};
  for (auto& task : inits)
    if (!Await(engine, task, frames)) return -1;
  std::vector<engine::Task<bool>> loads{api.LoadBannerAd(banner.Result()), api.LoadInterstitialAd(inter.Result()),
                                        api.LoadNativeInterstitialAd(native.Result()),
                                        api.LoadRewardedAd(rewarded.Result())};
  const std::vector<int64_t> ids{banner.Result(), inter.Result(), native.Result(), rewarded.Result()};
  const int loaded = FramesUntil(engine, [&] { return AllLoaded(ids); });
  return loaded < 0 ? -1 : frames + loaded;
}

void BM_PlexaStartToFourFormatsAvailable(benchmark::State& state) {
  const bench::ScratchDataFolder folder("plexa-start");
  const bench::QuietFrameworkLogs quiet;
  double engineFrames = 0, engineWall = 0, bareWall = 0;
  for (auto _ : state) {
    for (bool bare : {false, true}) {
      engine::ResetRegistry::ResetAll();  // a plug-in and a bridge service of its own
      fw::Log::SetRuntimeLevel(3);
      engine::Engine engine;
      engine.SetLockstep(true);  // a frame waits for the work in flight, as the app's headless run does
      plexa::testing::PropertyStoreScope store;
      auto remote = std::make_shared<plexa::testing::FakeRemoteConfig>();
      remote->Activate(fw::RemoteConfigLastFetchStatus::Success);  // fetched, without engine profiles
      fw::RemoteConfigUtils::SetMock(remote);
      int frames = -1;
      const auto start = Clock::now();
      {
        ProfileService service;
        frames = bare ? BareRun(engine) : EngineRun(engine, remote);
      }
      const double wall = std::chrono::duration<double>(Clock::now() - start).count();
      fw::RemoteConfigUtils::ClearMock();
      engine.Settle();
      if (frames < 0) {
        state.SkipWithError(bare ? "the bare run never had four loaded ads" : "the engine never had four loaded ads");
        break;
      }
      if (!bare) engineFrames += frames;
      (bare ? bareWall : engineWall) += wall;
    }
  }
  const double runs = static_cast<double>(state.iterations());
  const double seconds = engineWall / runs;
  state.counters["seconds_to_available"] = seconds;
  state.counters["ratio_to_2s_goal"] = seconds / 2.0;
  state.counters["ratio_to_bare"] = bareWall > 0 ? engineWall / bareWall : 0;
  state.counters["bare_seconds"] = bareWall / runs;
  state.counters["frames"] = engineFrames / runs;
}
BENCHMARK(BM_PlexaStartToFourFormatsAvailable)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
