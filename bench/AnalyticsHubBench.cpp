// The analytics hub's main-thread costs: 10,000 events through the built-in channels (Firebase,
// Facebook and the uploader, all started) and three transmitters besides the recorder (goal: at
// most 200 ms of the main thread's CPU together), and the flush of 5,000 operations queued before
// the transmitters were initialised (goal: at most 100 ms). Each prints the ratio its goal is
// stated in. The channel files' writer thread works beside the main thread: its CPU time for the
// same events is shown apart, with the wall time the main thread took.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "bench/FrameworkBench.h"
#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Paths.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "platform/facebook/FacebookAppEvents.h"
#include "platform/analytics/AnalyticsSinkFile.h"

namespace {

namespace fs = std::filesystem;
namespace fw = mavo::sdk::framework;

// A sink that only counts, so the hub's own road is what is measured.
class CountingTransmitter final : public fw::AnalyticsTransmitter {
 public:
  fw::AnalyticsCapabilities Transmit(const std::string&, const std::optional<fw::ObjectMap>& parameters,
                                     fw::AnalyticsCapabilities, const std::optional<fw::AppEventOptions>&) override {
    count += parameters ? 1 : 0;
    return {};
  }
  void TransmitProperty(const std::string&, const std::string&) override {}
  long count = 0;
};

class HubSetup {
 public:
  HubSetup()
      : _folder(fs::temp_directory_path() / ("spotdiff-bench-analytics-" + std::to_string(::getpid()))),
        _previous(engine::Paths::PersistentDataPath()) {
    engine::ResetRegistry::ResetAll();
    engine::Paths::SetPersistentDataPath(_folder);
    engine::Log::SetStderrEnabled(false);
    platform::facebook::FacebookAppEvents::Instance().SetStartLatencyMs(0);
    for (auto& t : transmitters) {
      t = std::make_shared<CountingTransmitter>();
      fw::MavoAnalytics::Instance().RegisterTransmitter(t);
    }
  }
  ~HubSetup() {
    engine.Settle();
    engine::ResetRegistry::ResetAll();
    engine::Log::SetStderrEnabled(true);
    engine::Paths::SetPersistentDataPath(_previous);
    std::error_code ec;
    fs::remove_all(_folder, ec);
  }
  // Prepare and initialise, with frames until every channel and the transmitters are ready.
  bool Start() {
    auto& hub = fw::MavoAnalytics::Instance();
    engine::Forget(hub.Prepare());
    engine::Forget(hub.Initialize());
    for (int i = 0; i < 120; ++i) {
      engine.Step(1.0f / 60);
      if (Ready()) return true;
    }
    return false;
  }
  bool Ready() const {
    auto& hub = fw::MavoAnalytics::Instance();
    return hub.LifecycleState() == fw::TransmitterLifecycleState::Initialized &&
           hub.FacebookState() == fw::FacebookSdkState::Initialized && hub.UploaderState() == fw::RevaRuvState::Initialized;
  }
  static fw::ObjectMap Parameters(int i) {
    return {{"level", fw::ObjectValue(int32_t{i % 200})}, {"level_name", fw::ObjectValue(std::string("Main-12"))},
            {"coin", fw::ObjectValue(int64_t{1500})}, {"vip", fw::ObjectValue(false)}};
  }

  engine::Engine engine;
  std::shared_ptr<CountingTransmitter> transmitters[3];

 private:
  fs::path _folder;
  fs::path _previous;
};

void BM_TenThousandEventsThroughChannelsAndTransmitters(benchmark::State& state) {
  HubSetup setup;
  if (!setup.Start()) {
    state.SkipWithError("the hub did not start");
    return;
  }
  auto& hub = fw::MavoAnalytics::Instance();
  using Sink = platform::analytics::AnalyticsSinkFile;
  double ms = 0, wallMs = 0, writerMs = 0;
  for (auto _ : state) {
    Sink::FlushAll();
    const double writerStart = Sink::WriterCpuMs();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = bench::ThreadCpuMs();
    for (int i = 0; i < 10000; ++i) hub.LogEvent("level_start", HubSetup::Parameters(i));
    ms = bench::ThreadCpuMs() - cpuStart;
    wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    Sink::FlushAll();  // the lines of these events, on disk
    writerMs = Sink::WriterCpuMs() - writerStart;
    state.ResumeTiming();
  }
  if (setup.transmitters[2]->count != 10000 * static_cast<long>(state.iterations())) {
    state.SkipWithError("a transmitter missed events");
  }
  state.counters["ms_per_10000"] = ms;  // the main thread's CPU
  state.counters["wall_ms"] = wallMs;
  state.counters["writer_cpu_ms"] = writerMs;
  state.counters["ratio_to_200ms_goal"] = ms / 200;
}
BENCHMARK(BM_TenThousandEventsThroughChannelsAndTransmitters)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FlushFiveThousandQueuedOperations(benchmark::State& state) {
  double ms = 0;
  for (auto _ : state) {
    state.PauseTiming();
    HubSetup setup;
    auto& hub = fw::MavoAnalytics::Instance();
    for (int i = 0; i < 5000; ++i) hub.LogEvent("queued", HubSetup::Parameters(i));
    engine::Forget(hub.Prepare());
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    engine::Forget(hub.DispatchPrepareTransmitter());
    engine::Forget(hub.DispatchInitializeTransmitter());
    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    if (hub.PendingTransmitterOperationCount() != 0 || setup.transmitters[0]->count != 5000) {
      state.SkipWithError("the queue was not flushed in one go");
    }
    state.ResumeTiming();
  }
  state.counters["ms_per_5000"] = ms;
  state.counters["ratio_to_100ms_goal"] = ms / 100;
}
BENCHMARK(BM_FlushFiveThousandQueuedOperations)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
