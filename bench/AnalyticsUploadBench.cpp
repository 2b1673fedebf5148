// The maker's analytics uploader against the development collection server over loopback HTTPS:
// 10,000 events logged, then uploaded batch after batch. Goal: all of them queued and on the
// server in at most 5 s, none lost and none twice.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Json.h"
#include "engine/storage/Paths.h"
#include "platform/mavoanalytics/MavoAnalyticsLibrary.h"
#include "platform/native/JavaObject.h"
#include "tools/backend-server/BackendServer.h"
#include "tools/backend-server/CollectionStore.h"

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
    MavoAnalyticsLibrary::Apply({server->CaFile().string()});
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

}  // namespace
