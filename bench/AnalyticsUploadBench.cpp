// The maker's analytics uploader against the development collection server over loopback HTTPS:
// 10,000 events logged, then uploaded batch after batch. Goal: all of them queued and on the
// server in at most 5 s, none lost and none twice.
// The backlog: 100,000 events left unsent by earlier sessions drain batch after batch while the
// engine steps frames as the app does (paced at 60 a second, no status asked each frame). Goal: no frame over 8 ms;
// "worst_frame_ms" beside "bare_worst_frame_ms", the worst of as many frames stepped with nothing
// queued in the same process, and "count_us", asking the queue's count, the uploader's question
// after each batch.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Json.h"
#include "engine/storage/Paths.h"
#include "platform/mavoanalytics/MavoAnalyticsLibrary.h"
#include "platform/native/JavaObject.h"
#include "tools/backend-server/BackendServer.h"
#include "tools/backend-server/CollectionStore.h"
#include "platform/mavoanalytics/UploadQueue.h"

namespace {

using platform::mavoanalytics::MavoAnalyticsLibrary;

struct Scratch {
  std::filesystem::path path;
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "upload-bench-XXXXXX").string();
    path = mkdtemp(pattern.data()) ? pattern : throw std::runtime_error("no scratch folder");
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

void BM_AnalyticsUploaderTenThousandEvents(benchmark::State& state) {
  constexpr int kEvents = 10000;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Scratch dir;
    engine::ResetRegistry::ResetAll();
    const auto previous = engine::Paths::PersistentDataPath();
    engine::Paths::SetPersistentDataPath(dir.path / "app");
    auto server = std::make_unique<backendserver::BackendServer>(
        backendserver::BackendServerOptions{dir.path / "server", dir.path / "server-tls"});
    MavoAnalyticsLibrary::Apply({server->CaFile().string(), server->CollectionAppToken()});
    engine::Engine engine;
    auto library = platform::native::JavaClass::Find(MavoAnalyticsLibrary::kClassName);
    const std::string device = "bench-device-" + std::to_string(round++);
    library.CallStatic<void>("setDeviceId", device);
    library.CallStatic<void>("init", std::string("app"), std::string("{}"), std::string("pkg"), true, server->Url(),
                             std::string(""), true, false, std::string("1.0.0"));
    state.ResumeTiming();

    for (int i = 0; i < kEvents; ++i) {
      library.CallStatic<void>("logEvent", "e" + std::to_string(i), "{\"n\":" + std::to_string(i) + "}", int32_t{10});
    }
    MavoAnalyticsLibrary::Flush();
    for (int frames = 0; frames < 100000; ++frames) {
      MavoAnalyticsLibrary::UploadNow();
      engine.Step(1.0f / 60);
      const auto status = MavoAnalyticsLibrary::CurrentStatus();
      if (status.queued == 0 && !status.uploading) break;
    }

    state.PauseTiming();
    const auto status = MavoAnalyticsLibrary::CurrentStatus();
    server->Stop();
    server.reset();
    backendserver::CollectionStore store(dir.path / "server" / "collection.sqlite");
    std::set<std::string> names;
    std::size_t received = 0;
    std::string after = "0";
    while (true) {
      const auto answer = engine::ParseJson(
          store.Handle("GET", "/collect/v1/devices/" + device + "/events", {{"after", after}, {"limit", "5000"}}, "")
              .body);
      const auto& events = (*answer)["data"]["events"];
      for (const auto& e : events) names.insert(e["name"].get<std::string>());
      received += events.size();
      if (events.size() < 5000) break;
      after = std::to_string(events.back()["seq"].get<int64_t>());
    }
    if (status.queued != 0 || received != kEvents || names.size() != kEvents) {
      state.SkipWithError("events were lost or arrived twice");
    }
    engine::ResetRegistry::ResetAll();
    MavoAnalyticsLibrary::Apply({});
    engine::Paths::SetPersistentDataPath(previous);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_AnalyticsUploaderTenThousandEvents)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AnalyticsBacklogDrain(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr std::size_t kEvents = 100000;
  auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  for (auto _ : state) {
    Scratch dir;
    engine::ResetRegistry::ResetAll();
    const auto previous = engine::Paths::PersistentDataPath();
    engine::Paths::SetPersistentDataPath(dir.path / "app");
    {
      std::vector<platform::mavoanalytics::QueuedRecord> records(kEvents);
      for (std::size_t i = 0; i < kEvents; ++i)
        records[i] = {0, "", "event", "e" + std::to_string(i), "{\"n\":" + std::to_string(i) + "}", 10, 1};
      platform::mavoanalytics::UploadQueue(dir.path / "app").AppendAll(records);
    }
    auto server = std::make_unique<backendserver::BackendServer>(
        backendserver::BackendServerOptions{dir.path / "server", dir.path / "server-tls"});
    MavoAnalyticsLibrary::Apply({server->CaFile().string(), server->CollectionAppToken()});
    engine::Engine engine;
    int frames = 0;
    double bareWorst = 0;
    for (int i = 0; i < 2000; ++i) {
      const auto start = Clock::now();
      engine.Step(1.0f / 60);
      bareWorst = std::max(bareWorst, ms(Clock::now() - start));
    }
    auto library = platform::native::JavaClass::Find(MavoAnalyticsLibrary::kClassName);
    library.CallStatic<void>("setDeviceId", std::string("backlog-device"));
    library.CallStatic<void>("init", std::string("app"), std::string("{}"), std::string("pkg"), true, server->Url(),
                             std::string(""), true, false, std::string("1.0.0"));
    double worst = 0;
    MavoAnalyticsLibrary::UploadNow();  // the periodic pump's first turn, without waiting for it
    // Paced at 60 frames a second as the app's window loop is, for at most three minutes.
    const auto deadline = Clock::now() + std::chrono::minutes(3);
    auto next = Clock::now();
    for (; Clock::now() < deadline; ++frames) {
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
      const auto start = Clock::now();
      engine.Step(1.0f / 60);
      worst = std::max(worst, ms(Clock::now() - start));
      // What the app could ask each frame; the status, which waits for the queue file, only at the end.
      if (library.CallStatic<int32_t>("getEventCountUploaded") >= static_cast<int32_t>(kEvents)) break;
    }
    const auto status = MavoAnalyticsLibrary::CurrentStatus();
    double countUs = 0;
    {
      platform::mavoanalytics::UploadQueue queue(dir.path / "app");
      queue.AppendAll(std::vector<platform::mavoanalytics::QueuedRecord>(1000, {0, "", "event", "e", "{}", 10, 1}));
      constexpr int kAsks = 10000;
      std::size_t sum = 0;
      const auto start = Clock::now();
      for (int i = 0; i < kAsks; ++i) sum += queue.Count();
      countUs = ms(Clock::now() - start) * 1000 / kAsks;
      benchmark::DoNotOptimize(sum);
    }
    server->Stop();
    server.reset();
    if (status.queued != 0) state.SkipWithError(("the backlog did not drain: " + std::to_string(status.queued) + " after " + std::to_string(frames)).c_str());
    state.counters["worst_frame_ms"] = worst;
    state.counters["bare_worst_frame_ms"] = bareWorst;
    state.counters["frames"] = frames;
    state.counters["count_us"] = countUs;
    engine::ResetRegistry::ResetAll();
    MavoAnalyticsLibrary::Apply({});
    engine::Paths::SetPersistentDataPath(previous);
  }
}
BENCHMARK(BM_AnalyticsBacklogDrain)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
