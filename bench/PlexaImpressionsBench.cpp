// The Plexa engine's paid impressions: 1,000 revenue events through the bridge's revenue stream,
// each built into the framework's record and handed to the listener. Goal: at least 10,000 a second
// ("ratio_to_10k_goal", at least 1 meets it). Beside it, the bare reference of the same 1,000
// records read from one fixed revenue JSON and handed to the same listener ("ratio_to_bare": what
// the stream, the bundle and its device read add).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "bench/FrameworkBench.h"
#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "framework/ads/plexa/MavoPlexaAds.h"
#include "framework/core/ads/IAdsImpressionListener.h"
#include "framework/core/log/Log.h"
#include "framework/nativeads/engines/PlexaAdsService.h"
#include "framework/tests/ads/plexa/PlexaTestSupport.h"

namespace {

namespace fw = mavo::sdk::framework;
namespace plexaads = ::mavo::varozu::ads::plexaads;

constexpr int kImpressions = 1000;

class CountingListener final : public fw::IAdsImpressionListener {
 public:
  // Shared by the bridge's road and the bare one. It finishes before returning, so a forgotten
  // call leaves nothing pending, and the count rises last, once the revenue is in.
  engine::Task<void> OnAdsImpression(fw::ImpressionData data) override {
    revenue += data.PublisherRevenue;
    count.fetch_add(1);
    return engine::CompletedTask();
  }
  std::atomic<int> count{0};
  double revenue = 0;
};

void BM_PlexaPaidImpressions(benchmark::State& state) {
  const bench::ScratchDataFolder folder("plexa-imp");
  engine::Log::SetStderrEnabled(false);
  fw::Log::SetRuntimeLevel(3);
  {
    engine::Engine engine;
    fw::ads::plexa::testing::PropertyStoreScope store;
    auto plexa = std::make_shared<fw::ads::plexa::MavoPlexaAds>();
    auto listener = std::make_shared<CountingListener>();
    plexa->SetAdsImpressionListener(listener);
    // One event is built here and sent for every impression, so making it is not part of the
    // timing.
    const auto event = std::make_shared<plexaads::AdRevenuePaid>(
        plexaads::PlexaAd(7, plexaads::AdType::Interstitial, plexaads::AdPlatformType::MAX, 0.0012, "inter-unit"));
    std::string json;
    {
      // Builds one record through the engine's own code, untimed, to get the JSON for the bare
      // loop. The steps are of zero length: they let pending work run without advancing the frame
      // clock.
      const auto built = fw::ads::plexa::MavoPlexaAds::BuildImpressionDataAsync(event);
      for (int frame = 0; frame < 60 && !built.IsCompleted(); ++frame) engine.Step(0);
      if (!built.IsSucceeded()) state.SkipWithError("no record");
      else json = built.Result().ToJson();
    }
    plexaads::PlexaAdsService& service = plexaads::PlexaAdsService::Instance();

    using Clock = std::chrono::steady_clock;
    double engineSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
      // The count is never reset and the bare loop raises it too. The first iteration starts at 0
      // and waits for 1,000, the bare loop takes it to 2,000, and the second then waits for 3,000.
      const int before = listener->count.load();
      auto start = Clock::now();
      for (int i = 0; i < kImpressions; ++i) service.OnRelayEvent(event);
      // All 1,000 events are sent before the first step; the engine is then stepped until the
      // listener has counted them, within 600 frames.
      for (int frame = 0; frame < 600 && listener->count.load() < before + kImpressions; ++frame) engine.Step(0);
      engineSeconds += std::chrono::duration<double>(Clock::now() - start).count();
      if (listener->count.load() < before + kImpressions) {
        // An error raised inside the loop does not end it, hence the break.
        state.SkipWithError("impressions were lost");
        break;
      }
      start = Clock::now();
      // Parses the JSON anew for each record. The listener counts within the call, so no engine
      // step is needed here.
      for (int i = 0; i < kImpressions; ++i) engine::Forget(listener->OnAdsImpression(fw::ImpressionData::FromJson(json)));
      bareSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    benchmark::DoNotOptimize(listener->revenue);
    const double runs = static_cast<double>(state.iterations());
    // With 10 runs in 0.5 s this is 1,000 * 10 / 0.5 = 20,000 a second, a goal ratio of 2. Higher
    // is better there, while `ratio_to_bare` divides times and is better lower.
    const double perSecond = kImpressions * runs / engineSeconds;
    state.counters["impressions_per_second"] = perSecond;
    state.counters["ratio_to_10k_goal"] = perSecond / 10000.0;
    state.counters["ratio_to_bare"] = engineSeconds / bareSeconds;
    engine.Settle();
  }
  engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_PlexaPaidImpressions)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
