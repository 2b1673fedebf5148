// A headless road with a banner and two interstitials, as the game drives them: a returning
// player at home with ads up, the banner shown, an interstitial asked at 2 s and at 12 s (each
// card closed a second after it shows), 20 s of 60 fps lockstep frames. Goal: the median frame
// within 5 % of the same road driven the way the facade did before its ads went through the ads
// controller: straight at the engine's units (the profile's interstitial, the banner unit shown
// and hidden by hand). Both runs start the whole game afresh. Frame time is the main thread's
// CPU time per frame (the ad network's callbacks run on its own thread; a busy machine's other
// work must not count).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/FrameworkBench.h"
#include "bench/GameBench.h"
#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/device/DeviceInfo.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/GameObject.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/ads/AdsController.h"
#include "framework/core/ads/AdsManagerDelegate.h"
#include "framework/core/log/Log.h"
#include "game/foundation/ViewMgr.h"
#include "game/progression/views/MainView.h"
#include "game/startup/GameScene.h"
#include "game/tests/ReturningPlayer.h"
#include "platform/adnetwork/TestAdNetwork.h"

namespace {

namespace fw = mavo::sdk::framework;
using platform::adnetwork::TestAdNetwork;

constexpr int kRoadFrames = 20 * 60;
constexpr int kInterstitialFrames[] = {2 * 60, 12 * 60};
constexpr int kCardFrames = 60;
constexpr int kRounds = 20;

game::ViewMgr* Views() { return game::ViewMgr::InstanceExists() ? game::ViewMgr::Instance() : nullptr; }

struct Road {
  std::function<void()> showBanner;
  std::function<void()> showInterstitial;
  std::function<void()> frame;  // per-frame work of the road itself
  std::function<void()> hideBanner;
};

// Through the facade, as the game's screens call it.
Road FacadeRoad() {
  return {[] { fw::LegacySDKProxy::ShowBanner("bench"); },
          [] { fw::LegacySDKProxy::CheckAndShowInterstitial("bench", {}, [](std::string, bool) {}); },
          [] {},
          [] { fw::LegacySDKProxy::HideBanner(); }};
}

// Straight at the units: the profile's interstitial shown without checks, the banner unit shown
// once it loaded.
Road UnitsRoad() {
  auto bannerWanted = std::make_shared<bool>(false);
  auto bannerShown = std::make_shared<bool>(false);
  return {[bannerWanted] { *bannerWanted = true; },
          [] {
            engine::Forget([]() -> engine::Task<void> {
              fw::AdsManagerDelegate& service = fw::AdsManagerDelegate::RequireInstance();
              auto profile = service.AdsProfile();
              fw::AdId id{profile ? profile->GetInterstitialId().value_or(fw::AdUnitId{}) : fw::AdUnitId{}, std::nullopt};
              std::shared_ptr<fw::AdsDelegate> unit = co_await service.GetInterstitialAds(std::move(id));
              if (unit) co_await unit->Show("bench", true, {});
            }());
          },
          [bannerWanted, bannerShown] {
            if (!*bannerWanted || *bannerShown) return;
            auto unit = fw::AdsController::BannerAds();
            if (!unit || !fw::AdsController::BannerIsLoaded()) return;
            *bannerShown = true;
            engine::Forget(unit->Show("bench", true, {}));
          },
          [bannerShown] {
            if (auto unit = fw::AdsController::BannerAds(); unit && *bannerShown) engine::Forget(unit->Hide());
          }};
}

struct RoadResult {
  bool ok = false;
  std::vector<double> frameMs;
  int cards = 0;
  bool bannerSeen = false;
};

double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// A fresh game to its home screen with ads up, then the road's frames.
RoadResult RunRoad(const std::filesystem::path& data, const std::function<Road()>& makeRoad) {
  RoadResult result;
  bench::ResetProcessState(data);
  engine::Engine engine;
  engine::DeviceInfo::Instance().SetScreenSize(1080, 1920);
  auto renderer = engine::Renderer::Create({});
  engine::SceneRenderer scene(*renderer);
  game::testing::SeedReturningPlayer(engine, 12);
  game::GameScene::Register();
  engine.Scenes().LoadScene(game::GameScene::kFirstScene);
  const bool home = bench::StepUntil(engine, [] {
    return Views() && Views()->IsViewShow<game::MainView>() && !engine::FindObject("SplashCanvas");
  });
  const bool ready = home && bench::StepUntil(engine, [] { return fw::LegacySDKProxy::IsInterstitialAdReady(); }, 1200);
  if (!ready) {
    engine.Quit();
    return result;
  }
  Road road = makeRoad();
  TestAdNetwork& network = TestAdNetwork::Instance();
  std::vector<double>& frames = result.frameMs;
  frames.reserve(kRoadFrames);
  int cardFrames = 0;
  const bool lockstep = engine.IsLockstep();
  engine.SetLockstep(true);
  road.showBanner();
  for (int frame = 0; frame < kRoadFrames; ++frame) {
    if (std::find(std::begin(kInterstitialFrames), std::end(kInterstitialFrames), frame) != std::end(kInterstitialFrames))
      road.showInterstitial();
    road.frame();
    if (network.IsShowing()) {
      if (cardFrames++ == 0) ++result.cards;
      if (cardFrames > kCardFrames) network.CloseAd();
    } else {
      cardFrames = 0;
    }
    result.bannerSeen = result.bannerSeen || network.IsBannerShown();
    const double start = bench::ThreadCpuMs();
    engine.Step(1.0f / 60);
    frames.push_back(bench::ThreadCpuMs() - start);
  }
  road.hideBanner();
  engine.RunFrames(10, 1.0f / 60);
  engine.SetLockstep(lockstep);
  result.ok = true;
  engine.Quit();
  return result;
}

void BM_AdsRoadBannerAndTwoInterstitials(benchmark::State& state) {
  const auto data = bench::StartGameRun("ads-road");
  fw::Log::SetRuntimeLevel(3);
  for (auto _ : state) {
    // The two roads take turns, each first in every other round, and their frames are pooled:
    // a frame costs microseconds, and a busy machine drifts between runs.
    std::vector<double> unitsFrames, facadeFrames;
    bool ok = true, same = true;
    for (int round = 0; round < kRounds && ok && same; ++round) {
      for (int turn = 0; turn < 2; ++turn) {
        const bool facade = (round + turn) % 2 == 1;
        const RoadResult run = RunRoad(data, facade ? &FacadeRoad : &UnitsRoad);
        ok = ok && run.ok;
        same = same && run.cards == 2 && run.bannerSeen;
        auto& pooled = facade ? facadeFrames : unitsFrames;
        pooled.insert(pooled.end(), run.frameMs.begin(), run.frameMs.end());
      }
    }
    if (!ok) {
      state.SkipWithError("the home screen or the ads did not come up");
      break;
    }
    if (!same) {
      state.SkipWithError("a road did not show its banner and both interstitials");
      break;
    }
    const double facade = Median(facadeFrames), units = Median(unitsFrames);
    state.counters["median_frame_us"] = facade * 1000;
    state.counters["units_median_frame_us"] = units * 1000;
    state.counters["ratio_to_units"] = facade / units;
    state.counters["ratio_to_5pct_goal"] = facade / units / 1.05;
  }
  fw::Log::SetRuntimeLevel(0);
  engine::ResetRegistry::ResetAll();
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_AdsRoadBannerAndTwoInterstitials)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
