// The ads controller's opportunity book, beside a bare reference run the same way: 10,000
// opportunities opened and ended from four threads, each ending's record landing on the main
// thread. Goal: under 50 ms, none lost (every record arrives, none stays open). The reference
// keeps the same entries in a map under one lock and builds the same seven-entry records.
// Records go to a counting analytics target: what is measured is the controller, not the hub.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "bench/FrameworkBench.h"
#include "engine/core/Engine.h"
#include "framework/core/ads/AdsController.h"
#include "framework/core/analytics/contract/Analytics.h"
#include "framework/core/analytics/contract/AnalyticsUtils.h"

namespace {

using namespace mavo::sdk::framework;
using Clock = std::chrono::steady_clock;

constexpr int kThreads = 4;
constexpr int kPerThread = 2500;
constexpr int kOpportunities = kThreads * kPerThread;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class CountingAnalytics final : public Analytics {
 public:
  bool ReleaseMode() const override { return true; }
  engine::Task<std::string> GetAppInstanceId() override { return engine::FromResult(std::string()); }
  void SetScreen(std::string_view, std::optional<AnalyticsCapabilities>) override {}
  void LogEvent(std::string_view, const ObjectMap&, std::optional<AppEventOptions>) override {}
  engine::Task<void> SetUserProperty(std::string_view, std::string_view, std::optional<AnalyticsCapabilities>) override {
    return engine::CompletedTask();
  }
  void LogException(std::exception_ptr) override {}
  void LogFirebase(std::string_view) override {}
  void LogMavoEvent(std::string_view name, const ObjectMap& parameters) override {
    if (name == "ad_opportunity") {
      ++records;
      entries += static_cast<long>(parameters.size());
    }
  }
  long records = 0;
  long entries = 0;
};

class BenchController final : public AdsController {
 public:
  BenchController() : AdsController(nullptr, nullptr, nullptr) {}
  std::vector<AdType> SupportedAdTypes() const override { return {AdType::Interstitial, AdType::Rewarded}; }
  std::string Scene() const override { return "bench"; }
};

// The counting target goes before the logs and singletons are reset.
struct QuietLogs : bench::QuietFrameworkLogs {
  ~QuietLogs() { AnalyticsUtils::Register(nullptr); }
};

template <class Work>
void OnFourThreads(Work work) {
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back([&work, t] { work(t); });
  for (auto& thread : threads) thread.join();
}

// The same book kept bare: an entry per opportunity in a map under one lock, and the record
// built from it when it ends.
double BareRun(long* records) {
  struct Entry {
    AdType type;
    std::string scene;
    Clock::time_point at;
    int seq;
  };
  std::mutex mutex;
  std::unordered_map<std::string, Entry> open;
  std::vector<ObjectMap> ended;
  ended.reserve(kOpportunities);
  std::atomic<int> seq{0};
  const auto start = Clock::now();
  OnFourThreads([&](int t) {
    for (int i = 0; i < kPerThread; ++i) {
      const AdType type = i % 2 ? AdType::Rewarded : AdType::Interstitial;
      std::string id = std::string(i % 2 ? "REWARDED_" : "INTER_") + std::to_string(t) + "_" + std::to_string(i);
      {
        std::lock_guard lock(mutex);
        open.emplace(id, Entry{type, "bench", Clock::now(), ++seq});
      }
      Entry entry;
      {
        std::lock_guard lock(mutex);
        auto found = open.find(id);
        entry = std::move(found->second);
        open.erase(found);
      }
      ObjectMap record{{"item_category", std::string("success")},
                       {"ad_format", std::string(type == AdType::Rewarded ? "REWARDED" : "INTER")},
                       {"scene", entry.scene},
                       {"duration", int32_t(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - entry.at).count())},
                       {"seq", int32_t{entry.seq}},
                       {"ad_ready", std::string("false")},
                       {"premium_user", std::string("false")}};
      std::lock_guard lock(mutex);
      ended.push_back(std::move(record));
    }
  });
  const double spent = MsSince(start);
  *records = static_cast<long>(ended.size());
  return spent;
}

// Through the controller: each thread opens and ends its share; the records are posted to the
// main thread, which steps until all arrived.
double ControllerRun(engine::Engine& engine, CountingAnalytics& analytics, BenchController& controller) {
  const auto start = Clock::now();
  OnFourThreads([&](int) {
    for (int i = 0; i < kPerThread; ++i) {
      const AdType type = i % 2 ? AdType::Rewarded : AdType::Interstitial;
      const std::string id = controller.BeginAdOpportunity(type, {});
      controller.EndAdOpportunity(id, AdCause::Success);
    }
  });
  for (int frame = 0; frame < 100 && analytics.records < kOpportunities; ++frame) engine.Step(1.0f / 60);
  return MsSince(start);
}

void BM_AdsOpportunitiesFromFourThreads(benchmark::State& state) {
  QuietLogs quiet;
  for (auto _ : state) {
    engine::Engine engine;
    engine.SetLockstep(true);
    CountingAnalytics analytics;
    AnalyticsUtils::Register(&analytics);
    auto controller = std::make_shared<BenchController>();
    long bareRecords = 0;
    const double bare = BareRun(&bareRecords);
    const double kept = ControllerRun(engine, analytics, *controller);
    const bool none_lost = analytics.records == kOpportunities && analytics.entries == 7L * kOpportunities &&
                           controller->OpenOpportunities() == 0 && bareRecords == kOpportunities;
    if (!none_lost) state.SkipWithError("an opportunity's record was lost or one stayed open");
    state.counters["ms"] = kept;
    state.counters["bare_ms"] = bare;
    state.counters["ratio_to_bare"] = kept / bare;
    state.counters["ratio_to_50ms_goal"] = kept / 50;
    state.counters["records"] = static_cast<double>(analytics.records);
    controller.reset();
    AnalyticsUtils::Register(nullptr);
  }
}
BENCHMARK(BM_AdsOpportunitiesFromFourThreads)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
