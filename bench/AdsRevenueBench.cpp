// The ads core's revenue and segment work, each beside a bare reference run the same way:
// - Paid impressions through the impression controller, the analytics hub and the app property
//   store over the framework database (the 0.01 and 0.2 totals, the purchase deferral and the
//   hub's cumulative totals read and written for each). Goal: at least 20,000 impressions a
//   second over 100,000; the run counts 5,000, as each impression rewrites the same rows and
//   costs the same however many came before. The reference adds the same revenues to two totals
//   in a map.
// - The engines' segment list (nine facts of the device, the player and the store). Goal: under
//   2 ms. The reference builds a list of the same nine segments from constants.
// The framework log filters at warnings, as a release build's would keep its lines.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/GameBench.h"
#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/ads/AdImpressionController.h"
#include "framework/core/ads/AdsSegmentsProvider.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/log/Log.h"
#include "framework/core/net/NetworkUtils.h"
#include "framework/core/storage/AppProperty.h"
#include "framework/core/storage/MavoDatabase.h"
#include "framework/core/storage/SqlitePropertyStorage.h"

namespace {

using namespace mavo::sdk::framework;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A fresh data folder with the framework database and the property store open, an engine to
// come back to, and a quiet log.
class RevenueBench {
 public:
  explicit RevenueBench(const std::string& name) : _data(bench::StartGameRun("ads-" + name)) {
    engine::Log::SetStderrEnabled(false);
    Log::Init("Quorrel", 10485760, 7, Log::NoPersistentLevel, 3);
    Until(storage::MavoDatabase::Instance().InitDatabase());
    auto storage = std::make_shared<storage::SqlitePropertyStorage>(storage::MavoDatabase::Instance().GetDatabase());
    Until(storage::AppProperty::Initialize(storage, 256));
    NetworkUtils::UpdateMockConnectivityStatus({NetworkConnection::Wifi}, true);
    engine.FlushMainQueue();
  }
  ~RevenueBench() {
    engine.Settle();
    engine::ResetRegistry::ResetAll();
    engine::Log::SetStderrEnabled(true);
    std::filesystem::remove_all(_data);
  }
  RevenueBench(const RevenueBench&) = delete;
  RevenueBench& operator=(const RevenueBench&) = delete;

  template <class Done>
  void StepUntil(Done done) {
    while (!done()) {
      engine.DrainWorkers();
      engine.Step(0);
    }
  }
  template <class T>
  void Until(const engine::Task<T>& task) {
    StepUntil([&] { return task.IsCompleted(); });
  }

  engine::Engine engine;

 private:
  std::filesystem::path _data;
};

ImpressionData Impression(double revenue) {
  ImpressionData data;
  data.Platform = "MAX";
  data.UnitFormat = "INTER";
  data.UnitId = "unit-1";
  data.Placement = "game_win";
  data.Currency = "USD";
  data.NetworkName = "applovin";
  data.PublisherRevenue = revenue;
  data.Payload = {{"publisher_revenue", revenue}, {"currency", std::string("USD")}};
  return data;
}

void BM_AdsImpressionsThroughTheController(benchmark::State& state) {
  constexpr int kImpressions = 5000;
  for (auto _ : state) {
    RevenueBench bench("impressions");
    const ImpressionData impression = Impression(0.003);

    auto start = Clock::now();
    std::map<std::string, double> totals;
    long reports = 0;
    for (int i = 0; i < kImpressions; ++i) {
      for (const auto& [name, threshold] : {std::pair{"001", 0.01}, std::pair{"020", 0.2}}) {
        double& total = totals[name];
        total += impression.PublisherRevenue;
        if (total >= threshold) {
          total = 0;
          ++reports;
        }
      }
    }
    const double bare = MsSince(start);
    benchmark::DoNotOptimize(reports);

    auto controller = std::make_shared<AdImpressionController>();
    start = Clock::now();
    for (int i = 0; i < kImpressions; ++i) engine::Forget(controller->OnAdsImpression(impression));
    bench.StepUntil([&] { return controller->PendingCount() == 0; });
    const double processed = MsSince(start);
    const double perSecond = kImpressions / (processed / 1000);
    state.counters["ms"] = processed;
    state.counters["bare_ms"] = bare;
    state.counters["ratio_to_bare"] = processed / bare;
    state.counters["impressions_per_s"] = perSecond;
    state.counters["ratio_to_20000_per_s_goal"] = 20000 / perSecond;
  }
}
BENCHMARK(BM_AdsImpressionsThroughTheController)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AdsCreateSegments(benchmark::State& state) {
  RevenueBench bench("segments");
  // The first list counts today's lifetime day and caches what the store holds.
  bench.Until(AdsSegmentsProvider::CreateSegmentsAsync());
  std::size_t count = 0;
  double bareMs = 0, segmentsMs = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    std::vector<SegmentData> bare;
    for (int key = AdsSegmentsProvider::MinSegmentID; key <= AdsSegmentsProvider::BLevelSegmentID; ++key)
      AdsSegmentsProvider::AddSegment(bare, key, {key * 3});
    bareMs += MsSince(start);
    count += bare.size();

    start = Clock::now();
    auto segments = AdsSegmentsProvider::CreateSegmentsAsync();
    bench.Until(segments);
    segmentsMs += MsSince(start);
    count += segments.Result().size();
  }
  benchmark::DoNotOptimize(count);
  const double n = static_cast<double>(state.iterations());
  state.counters["ms"] = segmentsMs / n;
  state.counters["bare_ms"] = bareMs / n;
  state.counters["ratio_to_bare"] = segmentsMs / bareMs;
  state.counters["ratio_to_2ms_goal"] = segmentsMs / n / 2;
}
BENCHMARK(BM_AdsCreateSegments)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
