// A MAX banner shown for 10 headless minutes on the frame clock at 60 frames a second, refreshing
// every second over a three-network waterfall (the first without fill), beside a bare run of the
// same minutes in which the network refreshes its own banner for one subscriber that only counts.
// Goals: what lives stays flat (components, pending timers, heap in use, the analytics hub's
// pending events: the end of the 10th minute against the end of the 2nd, once the caches and the
// timer lists have grown to their size) and the frame costs under 0.5 ms. Reported as ratios to the bare run and of the
// last minute to the first. Process CPU time: the callbacks run
// on the network's own thread.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "bench/FrameworkBench.h"
#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/Timers.h"
#include "engine/scene/Scene.h"
#include "framework/ads/max/MaxBanner.h"
#include "framework/ads/max/MaxImpressionRelay.h"
#include "framework/core/ads/AdsLifecycleObserver.h"
#include "framework/core/ads/IAdsImpressionListener.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "platform/adnetwork/TestAdNetwork.h"

namespace {

using namespace mavo::sdk::framework;
using platform::adnetwork::AdFormat;
using platform::adnetwork::TestAdNetwork;
using platform::adnetwork::TestNetworkSetup;

constexpr int kFramesPerSecond = 60;
constexpr int kMinutes = 10;
constexpr int kFramesPerMinute = kFramesPerSecond * 60;
constexpr const char* kUnit = "bench-banner";

// Counts what the unit dispatched: a loaded event per refresh, a paid impression per ad shown.
class CountingObserver final : public AdsLifecycleObserver {
 public:
  void OnAdLoaded(AdsBundle&) override { ++loaded; }
  std::atomic<long> loaded{0};
};

class CountingImpressions final : public IAdsImpressionListener {
 public:
  engine::Task<void> OnAdsImpression(ImpressionData) override {
    ++paid;
    co_return;
  }
  std::atomic<long> paid{0};
};

TestNetworkSetup ThreeNetworks() {
  TestNetworkSetup setup;
  setup.bannerRefreshSeconds = 1;
  std::vector<std::string> order;
  for (int n = 0; n < 3; ++n) {
    platform::adnetwork::TestNetwork network;
    network.name = "Network " + std::to_string(n);
    network.latencySeconds = 0.2;
    if (n == 0) network.banner = platform::adnetwork::FillRule::Off();
    network.creativeIds = {"creative-" + std::to_string(n), "creative-" + std::to_string(n) + "b"};
    order.push_back(network.name);
    setup.networks.push_back(std::move(network));
  }
  setup.waterfalls[TestNetworkSetup::AnyUnit] = order;
  return setup;
}

void Frame(engine::Engine& engine) {
  TestAdNetwork::Instance().FlushCallbacks();
  engine.Step(1.0f / kFramesPerSecond);
}

template <class Done>
bool StepUntil(engine::Engine& engine, Done done, int limit = 600) {
  for (int i = 0; i < limit && !done(); ++i) Frame(engine);
  TestAdNetwork::Instance().FlushCallbacks();
  return done();
}

// What is alive at the end of a minute.
struct Alive {
  double components = 0;
  double timers = 0;
  double heapKb = 0;
  double hubPending = 0;
};

Alive Count(engine::Engine& engine) {
  const struct mallinfo2 heap = mallinfo2();
  return {static_cast<double>(engine.Scenes().ComponentCount()), static_cast<double>(engine.GetTimers().Count()),
          static_cast<double>(heap.uordblks) / 1024, static_cast<double>(MavoAnalytics::Instance().PendingTransmitterOperationCount())};
}

struct Minutes {
  std::vector<double> frameMs;  // CPU per frame, one entry per minute
  std::vector<Alive> alive;
  long loads = 0;
};

Minutes RunMinutes(engine::Engine& engine, const std::atomic<long>& loaded) {
  Minutes out;
  for (int minute = 0; minute < kMinutes; ++minute) {
    const double start = bench::ProcessCpuMs();
    for (int frame = 0; frame < kFramesPerMinute; ++frame) Frame(engine);
    out.frameMs.push_back((bench::ProcessCpuMs() - start) / kFramesPerMinute);
    out.alive.push_back(Count(engine));
  }
  out.loads = loaded.load();
  return out;
}

// The network's own banner, shown and refreshing, heard by a counting subscriber.
Minutes BareRun(engine::Engine& engine) {
  TestAdNetwork& ads = TestAdNetwork::Instance();
  std::atomic<long> loaded{0};
  platform::adnetwork::BannerCallbacks callbacks;
  callbacks.onLoaded = [&](const std::string&, const platform::adnetwork::AdInfo&) { ++loaded; };
  const auto subscription = ads.SubscribeBanner(std::move(callbacks));
  ads.CreateBanner(kUnit, platform::adnetwork::BannerPosition::BottomCenter);
  ads.StopBannerAutoRefresh(kUnit);
  ads.LoadBanner(kUnit);
  StepUntil(engine, [&] { return loaded > 0; });
  ads.ShowBanner(kUnit);
  ads.StartBannerAutoRefresh(kUnit);
  Minutes minutes = RunMinutes(engine, loaded);
  ads.HideBanner(kUnit);
  ads.DestroyBanner(kUnit);
  ads.Unsubscribe(subscription);
  StepUntil(engine, [] { return false; }, 30);
  return minutes;
}

// A MAX banner loaded and shown, refreshing through the unit's callbacks, bundles, events and
// paid impressions.
Minutes BannerRun(engine::Engine& engine, bool* ok, long* paid) {
  TestAdNetwork& ads = TestAdNetwork::Instance();
  auto relay = std::make_shared<ads::MaxImpressionRelay>();
  auto impressions = std::make_shared<CountingImpressions>();
  relay->SetListener(impressions);
  auto observer = std::make_shared<CountingObserver>();
  auto banner = std::make_shared<ads::MaxBanner>(AdUnitId{kUnit, kUnit}, std::nullopt, nullptr, observer, ads, relay);
  engine::Forget(banner->Load());
  *ok = StepUntil(engine, [&] { return banner->GetState().Result() == AdState::Loaded; });
  engine::Forget(banner->Show("bench", true, {}));
  *ok = *ok && StepUntil(engine, [&] { return ads.IsBannerShown(); });
  Minutes minutes = RunMinutes(engine, observer->loaded);
  engine::Forget(banner->Dispose());
  StepUntil(engine, [] { return false; }, 30);
  *paid = impressions->paid.load();
  return minutes;
}

void BM_MaxBannerRefreshingEverySecondForTenMinutes(benchmark::State& state) {
  bench::QuietFrameworkLogs quiet;
  for (auto _ : state) {
    bench::AdsEngine run;
    engine::Engine& engine = run.engine;
    engine.SetLockstep(true);
    const bench::TestAdNetworkUp network(engine, ThreeNetworks());
    bool ok = true;
    const Minutes bare = BareRun(engine);
    long paid = 0;
    const Minutes max = BannerRun(engine, &ok, &paid);
    // About one load a second: the refresh kept running all along.
    if (!ok || bare.loads < kMinutes * 50 || max.loads < kMinutes * 50 || paid < kMinutes * 50) {
      state.SkipWithError("the banner did not refresh");
    }
    const double maxLast = max.frameMs.back(), bareLast = bare.frameMs.back();
    state.counters["frame_ms"] = maxLast;
    state.counters["bare_frame_ms"] = bareLast;
    state.counters["ratio_to_bare"] = maxLast / bareLast;
    state.counters["ratio_to_0.5ms_goal"] = maxLast / 0.5;
    state.counters["last_to_first_minute"] = maxLast / max.frameMs.front();
    state.counters["bare_last_to_first_minute"] = bareLast / bare.frameMs.front();
    const Alive& first = max.alive[1];
    const Alive& last = max.alive.back();
    state.counters["components_growth"] = last.components - first.components;
    state.counters["timers_growth"] = last.timers - first.timers;
    state.counters["heap_growth_kb"] = last.heapKb - first.heapKb;
    state.counters["bare_heap_growth_kb"] = bare.alive.back().heapKb - bare.alive[1].heapKb;
    state.counters["hub_pending_growth"] = last.hubPending - first.hubPending;
    state.counters["refreshes"] = static_cast<double>(max.loads);
    state.counters["paid_impressions"] = static_cast<double>(paid);
  }
}
BENCHMARK(BM_MaxBannerRefreshingEverySecondForTenMinutes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
