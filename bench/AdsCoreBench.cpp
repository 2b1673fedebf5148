// The ads core's steady costs, each beside a bare reference run the same way:
// - 1,000 kept full-screen units whose loads all fail, over 10 minutes of 60 fps frames: the
//   keeper's polls, back-off timers and kick windows. Goal: under 50 ms of main-thread time per
//   simulated minute. The reference steps the same frames with no unit.
// - 100,000 engine events dispatched by one full-screen unit to four observers, with its audit
//   bookkeeping. Goal: under 100 ms. The reference calls the four observers directly.
// The framework log filters at warnings, as a release build's would keep its lines; the
// unfiltered debug lines of a developer build are not what the goals are about.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/FrameworkBench.h"
#include "engine/core/Engine.h"
#include "framework/core/ads/InterstitialAd.h"

namespace {

using namespace mavo::sdk::framework;

// A unit whose every load fails one frame after the request, as a network without fill does.
class NoFillUnit final : public InterstitialAd<int> {
 public:
  explicit NoFillUnit(int id) : _id{std::to_string(id), std::to_string(id)} {}
  const std::map<int, AdEvent>& EventsMapping() const override {
    static const std::map<int, AdEvent> mapping{{0, AdEvent::AdLoadFailed}, {1, AdEvent::AdClick}};
    return mapping;
  }
  mavo::sdk::framework::AdUnitId AdUnitId() const override { return _id; }
  std::string TypeName() const override { return "NoFillUnit"; }
  engine::Task<AdState> GetState() override { return engine::FromResult(_state); }
  engine::Task<AdCause> RequestLoad() override {
    _state = AdState::Loading;
    std::weak_ptr<AdsDelegate> weak = weak_from_this();
    engine::Engine::Current().PostToMain([weak] {
      if (auto self = std::static_pointer_cast<NoFillUnit>(weak.lock())) {
        self->_state = AdState::Failed;
        self->DispatchEvent(0);
      }
    });
    ++loads;
    return engine::FromResult(AdCause::Success);
  }
  engine::Task<AdCause> RequestShow(std::string, bool, ObjectMap) override { return engine::FromResult(AdCause::Success); }
  engine::Task<bool> RequestHide() override { return engine::FromResult(true); }
  engine::Task<bool> RequestDispose() override { return engine::FromResult(true); }
  int loads = 0;

 private:
  mavo::sdk::framework::AdUnitId _id;
  AdState _state = AdState::Created;
};

class CountingObserver final : public AdsLifecycleObserver {
 public:
  void OnAdClicked(AdsBundle& bundle) override { count += static_cast<long>(bundle.Arguments.size()) + 1; }
  long count = 0;
};

constexpr int kFramesPerMinute = 60 * 60;
constexpr float kFrame = 1.0f / 60;

// Main-thread CPU milliseconds to step `minutes` of 60 fps frames.
double StepMinutes(engine::Engine& engine, int minutes) {
  const double start = bench::ThreadCpuMs();
  for (int i = 0; i < minutes * kFramesPerMinute; ++i) engine.Step(kFrame);
  return bench::ThreadCpuMs() - start;
}

void BM_AdsKeeperThousandFailingUnits(benchmark::State& state) {
  bench::QuietFrameworkLogs quiet;
  for (auto _ : state) {
    bench::AdsEngine run;
    engine::Engine& engine = run.engine;
    const double bare = StepMinutes(engine, 10);
    std::vector<std::shared_ptr<NoFillUnit>> units;
    for (int i = 0; i < 1000; ++i) {
      units.push_back(std::make_shared<NoFillUnit>(i));
      units.back()->Init();
      units.back()->Preload();
    }
    const double kept = StepMinutes(engine, 10);
    long loads = 0;
    for (const auto& unit : units) loads += unit->loads;
    for (const auto& unit : units) (void)unit->Dispose();
    state.counters["ms_per_sim_minute"] = kept / 10;
    state.counters["bare_ms_per_sim_minute"] = bare / 10;
    state.counters["ratio_to_bare"] = kept / bare;
    state.counters["ratio_to_50ms_goal"] = kept / 10 / 50;
    state.counters["loads_per_unit"] = static_cast<double>(loads) / 1000;
  }
}
BENCHMARK(BM_AdsKeeperThousandFailingUnits)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AdsDispatchToFourObservers(benchmark::State& state) {
  bench::QuietFrameworkLogs quiet;
  constexpr int kEvents = 100000;
  for (auto _ : state) {
    engine::Engine engine;
    bench::ReadyAdsService service;
    auto unit = std::make_shared<NoFillUnit>(1);
    std::vector<std::shared_ptr<CountingObserver>> observers;
    for (int i = 0; i < 4; ++i) {
      observers.push_back(std::make_shared<CountingObserver>());
      unit->AddObserver(observers.back());
    }
    unit->RecordAt(SingleAdsBase::ShowingDuration);  // a shown ad: each click reads its time
    const ObjectMap arguments{{"ad_platform", std::string("MAX")}, {"ad_revenue", 0.002}};

    double start = bench::ThreadCpuMs();
    for (int i = 0; i < kEvents; ++i) {
      AdsBundle bundle{"1", arguments, {}, unit};
      for (const auto& observer : observers) observer->OnAdClicked(bundle);
    }
    const double bare = bench::ThreadCpuMs() - start;
    start = bench::ThreadCpuMs();
    for (int i = 0; i < kEvents; ++i) unit->DispatchEvent(1, arguments);
    const double dispatched = bench::ThreadCpuMs() - start;
    benchmark::DoNotOptimize(observers[3]->count);
    state.counters["ms"] = dispatched;
    state.counters["bare_ms"] = bare;
    state.counters["ratio_to_bare"] = dispatched / bare;
    state.counters["ratio_to_100ms_goal"] = dispatched / 100;
  }
}
BENCHMARK(BM_AdsDispatchToFourObservers)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
