#pragma once
// What the benchmarks of the framework's ads and engines share: the CPU clocks they measure on, a
// quiet framework log, an ads service that is always up, an engine and the desktop ad network
// started for ads units, and a data folder of their own.
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/storage/Paths.h"
#include "framework/core/ads/AdsManagerDelegate.h"
#include "framework/core/log/Log.h"
#include "framework/core/net/NetworkUtils.h"
#include "platform/adnetwork/TestAdNetwork.h"

namespace bench {

// This thread's CPU time in milliseconds: other work on a busy machine does not count.
inline double ThreadCpuMs() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The whole process's CPU time in milliseconds, for work whose callbacks run on other threads.
inline double ProcessCpuMs() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Singletons reset, the engine's stderr off and the framework log at warnings with nothing kept on
// disk, as a release build keeps its lines; the defaults and a fresh reset again at the end.
struct QuietFrameworkLogs {
  QuietFrameworkLogs() {
    engine::ResetRegistry::ResetAll();
    engine::Log::SetStderrEnabled(false);
    mavo::sdk::framework::Log::SetRuntimeLevel(3);
    mavo::sdk::framework::Log::SetPersistentLevel(mavo::sdk::framework::Log::NoPersistentLevel);
  }
  ~QuietFrameworkLogs() {
    mavo::sdk::framework::Log::SetRuntimeLevel(0);
    mavo::sdk::framework::Log::SetPersistentLevel(1);
    engine::Log::SetStderrEnabled(true);
    engine::ResetRegistry::ResetAll();
  }
  QuietFrameworkLogs(const QuietFrameworkLogs&) = delete;
  QuietFrameworkLogs& operator=(const QuietFrameworkLogs&) = delete;
};

// The ads service the units wait for, registered and initialized for as long as it lives.
class ReadyAdsService final : public mavo::sdk::framework::AdsManagerDelegate {
 public:
  ReadyAdsService() { Register(this); }
  ~ReadyAdsService() override { Unregister(this); }
  engine::Observable<bool> ObservableInitialized() const override { return _initialized.AsObservable(); }
  bool IsInitialized() const override { return true; }

 private:
  engine::ReactiveProperty<bool> _initialized{true};
};

// An engine with the ads service up and the device on wifi, as units that load need them.
struct AdsEngine {
  AdsEngine() {
    mavo::sdk::framework::NetworkUtils::UpdateMockConnectivityStatus({mavo::sdk::framework::NetworkConnection::Wifi}, true);
  }
  engine::Engine engine;
  ReadyAdsService service;
};

// The desktop ad network initialized with `setup` while it lives, its callbacks on its own thread
// as the engine asks; at the end the engine settles and the network is reset.
class TestAdNetworkUp {
 public:
  TestAdNetworkUp(engine::Engine& engine, platform::adnetwork::TestNetworkSetup setup) : _engine(engine) {
    platform::adnetwork::TestAdNetwork& ads = platform::adnetwork::TestAdNetwork::Instance();
    ads.UseNetworks(std::move(setup));
    ads.InitializeSdk();
    for (int i = 0; i < 600 && !ads.IsInitialized(); ++i) {
      ads.FlushCallbacks();
      engine.Step(1.0f / 60);
    }
    ads.FlushCallbacks();
    ads.SetInvokeEventsOnMainThread(false);
  }
  ~TestAdNetworkUp() {
    _engine.Settle();
    platform::adnetwork::TestAdNetwork::Reset();
  }
  TestAdNetworkUp(const TestAdNetworkUp&) = delete;
  TestAdNetworkUp& operator=(const TestAdNetworkUp&) = delete;

 private:
  engine::Engine& _engine;
};

// This process's data folder "spotdiff-bench-<name>-<pid>" under the temp folder, with every
// singleton reset on the way in and out; the previous folder back and this one removed at the end.
class ScratchDataFolder {
 public:
  explicit ScratchDataFolder(const std::string& name)
      : _folder(std::filesystem::temp_directory_path() / ("spotdiff-bench-" + name + "-" + std::to_string(::getpid()))),
        _previous(engine::Paths::PersistentDataPath()) {
    engine::ResetRegistry::ResetAll();
    engine::Paths::SetPersistentDataPath(_folder);
  }
  ~ScratchDataFolder() {
    engine::ResetRegistry::ResetAll();
    engine::Paths::SetPersistentDataPath(_previous);
    std::error_code ec;
    std::filesystem::remove_all(_folder, ec);
  }
  ScratchDataFolder(const ScratchDataFolder&) = delete;
  ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;

 private:
  std::filesystem::path _folder, _previous;
};

// Microseconds per item of a run and of its bare reference, summed over the iterations, as the
// counters a goal of `goal` times the bare run is read from ("us_per_<item>", "ratio_to_bare", ...).
inline void ReportAgainstBare(benchmark::State& state, const std::string& item, double us, double bareUs,
                              const std::string& goal = "1.5") {
  us /= static_cast<double>(state.iterations());
  bareUs /= static_cast<double>(state.iterations());
  state.counters["us_per_" + item] = us;
  state.counters["bare_us_per_" + item] = bareUs;
  state.counters["ratio_to_bare"] = us / bareUs;
  state.counters["ratio_to_" + goal + "x_goal"] = us / bareUs / std::stod(goal);
}

}  // namespace bench
