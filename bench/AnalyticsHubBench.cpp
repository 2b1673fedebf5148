// The analytics hub's main-thread costs: 10,000 events through the built-in channels (Firebase,
// Facebook and the uploader, all started) and three transmitters besides the recorder (goal: at
// most 200 ms of the main thread's CPU together), and the flush of 5,000 operations queued before
// the transmitters were initialised (goal: at most 100 ms). Each prints the ratio its goal is
// stated in. The channel files' writer thread works beside the main thread: its CPU time for the
// same events is shown apart, with the wall time the main thread took.
//
// One event against its bare reference in the same process (goal: at most 1.5x): the hub's event
// costs the process (main thread and the channels' writer threads) what the bare run costs to
// keep the same event by hand: its two channel lines built and dumped with the JSON library and
// written to their files, and its row inserted into an SQLite queue in WAL, both in batches of
// 64 as the channels write them.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "bench/FrameworkBench.h"
#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/FlushRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Paths.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/utils/ObjectJson.h"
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

  const fs::path& Folder() const { return _folder; }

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

// The bare reference of BM_AnalyticsEventAgainstBare: each event kept by hand, as described above.
class BareEventKeeper {
 public:
  static constexpr int kBatch = 64;
  explicit BareEventKeeper(const fs::path& folder) {
    fs::create_directories(folder);
    _firebase = std::fopen((folder / "bare-firebase.jsonl").c_str(), "ab");
    _facebook = std::fopen((folder / "bare-facebook.jsonl").c_str(), "ab");
    sqlite3_open((folder / "bare-queue.db").c_str(), &_db);
    sqlite3_exec(_db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE IF NOT EXISTS records (seq INTEGER "
                 "PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL, type TEXT NOT NULL, name TEXT NOT NULL, payload TEXT NOT "
                 "NULL, priority INTEGER NOT NULL, time_ms INTEGER NOT NULL)",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(_db, "INSERT INTO records (id, type, name, payload, priority, time_ms) VALUES (?, ?, ?, ?, ?, ?)",
                       -1, &_insert, nullptr);
  }
  ~BareEventKeeper() {
    if (_inBatch) sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(_insert);
    sqlite3_close(_db);
    std::fclose(_firebase);
    std::fclose(_facebook);
  }
  bool Ok() const { return _db && _insert && _firebase && _facebook; }

  void Keep(const std::string& name, const fw::ObjectMap& parameters) {
    const auto ts = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch()).count();
    const nlohmann::json params = fw::ParametersJson(parameters);
    nlohmann::json texts = nlohmann::json::object();
    for (const auto& [key, value] : params.items()) texts[key] = value.is_string() ? value.get<std::string>() : value.dump();
    const std::string firebase =
        nlohmann::json{{"channel", "firebase"}, {"kind", "event"}, {"name", name}, {"params", params}, {"ts", ts}}.dump() + '\n';
    const std::string facebook =
        nlohmann::json{{"channel", "facebook"}, {"kind", "event"}, {"name", name}, {"params", texts}, {"ts", ts}}.dump() + '\n';
    std::fwrite(firebase.data(), 1, firebase.size(), _firebase);
    std::fwrite(facebook.data(), 1, facebook.size(), _facebook);
    if (!_inBatch) sqlite3_exec(_db, "BEGIN", nullptr, nullptr, nullptr);
    _inBatch = true;
    const std::string id = "event-" + std::to_string(++_count);
    const std::string payload = params.dump();
    sqlite3_bind_text(_insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(_insert, 2, "event", -1, SQLITE_STATIC);
    sqlite3_bind_text(_insert, 3, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(_insert, 4, payload.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(_insert, 5, 10);
    sqlite3_bind_int64(_insert, 6, ts);
    sqlite3_step(_insert);
    sqlite3_reset(_insert);
    if (_count % kBatch == 0) Flush();
  }
  void Flush() {
    if (_inBatch) sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
    _inBatch = false;
    std::fflush(_firebase);
    std::fflush(_facebook);
  }

 private:
  sqlite3* _db = nullptr;
  sqlite3_stmt* _insert = nullptr;
  std::FILE* _firebase = nullptr;
  std::FILE* _facebook = nullptr;
  bool _inBatch = false;
  long _count = 0;
};

void BM_AnalyticsEventAgainstBare(benchmark::State& state) {
  constexpr int kEvents = 10000;
  HubSetup setup;
  if (!setup.Start()) {
    state.SkipWithError("the hub did not start");
    return;
  }
  auto& hub = fw::MavoAnalytics::Instance();
  BareEventKeeper bare(setup.Folder() / "bare");
  if (!bare.Ok()) {
    state.SkipWithError("the bare reference could not open its files");
    return;
  }
  const std::string name = "level_start";
  double us = 0, bareUs = 0;
  for (auto _ : state) {
    engine::FlushRegistry::FlushAll();
    double start = bench::ProcessCpuMs();
    for (int i = 0; i < kEvents; ++i) hub.LogEvent(name, HubSetup::Parameters(i));
    engine::FlushRegistry::FlushAll();  // the channels' lines of these events, on disk
    us += (bench::ProcessCpuMs() - start) * 1e3 / kEvents;
    start = bench::ProcessCpuMs();
    for (int i = 0; i < kEvents; ++i) bare.Keep(name, HubSetup::Parameters(i));
    bare.Flush();
    bareUs += (bench::ProcessCpuMs() - start) * 1e3 / kEvents;
  }
  bench::ReportAgainstBare(state, "event", us, bareUs);
}
BENCHMARK(BM_AnalyticsEventAgainstBare)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
