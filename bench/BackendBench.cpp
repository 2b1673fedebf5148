// Anonymous sign-ins, each followed by its device report, through the framework's backend client
// to the development backend server over loopback HTTPS. Goal: 1,000 of them in at most 2 s, so
// a whole test class of installations starts against one server without a wait.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Paths.h"
#include "framework/core/account/AccountDataStore.h"
#include "framework/core/account/AnonymousCredential.h"
#include "framework/core/account/MavoApi.h"
#include "tools/backend-server/BackendServer.h"

namespace {

namespace fw = mavo::sdk::framework;

// Client and server run in one process, and a sign-in is a coroutine that the benchmark drives by
// stepping the engine until it completes, one installation after another. The account store is
// shared state: the device is written to it before the login, and the user between login and
// report. The scratch folder is declared first in the benchmark, so it is removed after the engine
// and the server are gone.
struct Scratch {
  std::filesystem::path path;
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "backend-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the string must be writable, and afterwards it holds
    // the real path.
    path = mkdtemp(pattern.data()) ? pattern : throw std::runtime_error("no scratch folder");
  }
  ~Scratch() {
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

engine::Task<void> SignInAndReport(int installation) {
  fw::DeviceInfo device;
  device.DeviceId = "bench-device-" + std::to_string(installation);
  fw::AccountDataStore::Instance().UpdateDeviceInfo(device);
  // Drops the user left by the previous call, so the login starts without one.
  fw::AccountDataStore::Instance().UpdateMavoUser(std::nullopt);
  auto credential = std::make_shared<fw::AnonymousCredential>("bench-secret-" + std::to_string(installation));
  fw::MavoUser user = co_await fw::MavoApi::Instance().LoginMavoWithCredential(credential);
  fw::AccountDataStore::Instance().UpdateMavoUser(user);
  co_await fw::MavoApi::Instance().ReportDevice(device);
}

void BM_BackendAnonymousSignInsWithDeviceReports(benchmark::State& state) {
  Scratch dir;
  engine::ResetRegistry::ResetAll();
  backendserver::BackendServer server({dir.path / "server", dir.path / "server-tls"});
  engine::Engine engine;
  engine.SetLockstep(true);
  engine::Paths::SetPersistentDataPath(dir.path / "app");
  fw::MavoSaaSApiBuilder::Configure({server.Url(), server.Url(), server.CaFile().string()});
  // Keeps counting across the loops, so device ids and secrets do not repeat within a run.
  int next = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      auto task = SignInAndReport(next++);
      while (!task.IsCompleted()) engine.Step(1.0f / 60);
      if (!task.IsSucceeded()) {
        state.SkipWithError("a sign-in or report failed");
        break;
      }
    }
  }
  // Takes this server's address out of the shared configuration before the server is destroyed.
  fw::MavoSaaSApiBuilder::Configure({});
  engine::ResetRegistry::ResetAll();
}
// One iteration is the whole thousand, so the 2 s goal reads as 2,000 in the time column.
BENCHMARK(BM_BackendAnonymousSignInsWithDeviceReports)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
