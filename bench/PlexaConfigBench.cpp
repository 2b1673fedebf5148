// The Plexa engine's engine configurations once downloaded: 1,000 requests for 50 cached paths of
// one download provider. Goal: under 1 ms in all ("ratio_to_1ms_goal", at most 1 meets it).
// Beside it, the bare reference of the same 1,000 lookups and copies in a plain map
// ("ratio_to_map_lookup": what the provider's awaitable answer adds to a lookup).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/FrameworkBench.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "framework/ads/plexa/FirebaseStorageAdEngineConfigProvider.h"
#include "framework/core/files/IHttpProvider.h"
#include "framework/core/files/LocalFileUtils.h"
#include "framework/core/files/SystemFileProvider.h"
#include "framework/core/log/Log.h"
#include "framework/core/net/NetworkUtils.h"

namespace {

namespace fw = mavo::sdk::framework;
using Provider = fw::ads::plexa::FirebaseStorageAdEngineConfigProvider;

constexpr int kPaths = 50;
// The timed list cycles through the 50 paths, so each is asked for 20 times. The counter names and
// the 0.001 s goal below assume this value stays 1,000.
constexpr int kRequests = 1000;

// Every download answers at once with a configuration naming its path.
class InstantHttp final : public fw::IHttpProvider {
 public:
  // Returns a task that is already complete and ignores the token. The url goes into the JSON
  // unescaped, so it must hold no quote or backslash; the paths from `PathOf` have none.
  engine::Task<std::string> DownloadStringAsync(std::string url, engine::CancellationToken) override {
    return engine::FromResult(R"({"strategy":0,"qx_unit_id":")" + url + R"(","config":{"ad_platform":4}})");
  }
};

std::string PathOf(int i) { return "engine/config-" + std::to_string(i) + ".json"; }

void BM_PlexaCachedEngineConfigs(benchmark::State& state) {
  const bench::ScratchDataFolder folder("plexa");
  engine::Log::SetStderrEnabled(false);
  fw::Log::SetRuntimeLevel(3);
  {
    engine::Engine engine;
    // Only the HTTP side is replaced; files still go through the real system provider.
    fw::LocalFileUtils::SetMock(
        std::make_shared<fw::LocalFileUtils>(std::make_shared<fw::SystemFileProvider>(), std::make_shared<InstantHttp>()));
    fw::NetworkUtils::UpdateMockConnectivityStatus({fw::NetworkConnection::Wifi}, true);
    auto provider = std::make_shared<Provider>("https://content.invalid/cdn");
    std::unordered_map<std::string, std::string> reference;
    // Untimed warm-up: each path is requested once and the engine stepped until the answer is in,
    // at most 600 frames (10 s of engine time). `reference` keeps the same texts for the bare
    // lookups.
    for (int i = 0; i < kPaths; ++i) {
      const engine::Task<std::string> task = provider->RequestConfigJson(PathOf(i));
      for (int frame = 0; frame < 600 && !task.IsCompleted(); ++frame) engine.Step(1.0f / 60);
      if (!task.IsSucceeded()) {
        // The break leaves only the warm-up. The benchmark loop then runs no iteration after the
        // error, so the lookups below never meet a path missing from `reference`.
        state.SkipWithError("a download did not complete");
        break;
      }
      reference[PathOf(i)] = task.Result();
    }
    std::vector<std::string> paths;
    // Built ahead so that composing the strings is not timed.
    for (int r = 0; r < kRequests; ++r) paths.push_back(PathOf(r % kPaths));

    using Clock = std::chrono::steady_clock;
    double providerSeconds = 0, referenceSeconds = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
      auto start = Clock::now();
      // The result is read without stepping the engine, so each request must already be complete
      // when it returns; this is why the warm-up has to cover every path.
      for (const std::string& path : paths) bytes += provider->RequestConfigJson(path).Result().size();
      providerSeconds += std::chrono::duration<double>(Clock::now() - start).count();
      start = Clock::now();
      // The explicit string makes the copy that the provider's answer is compared with; taking the
      // size alone would time just the lookup.
      for (const std::string& path : paths) bytes += std::string(reference.find(path)->second).size();
      referenceSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    benchmark::DoNotOptimize(bytes);
    const double runs = static_cast<double>(state.iterations());
    state.counters["ms_per_1000_requests"] = providerSeconds * 1000.0 / runs;
    // One iteration is all 1,000 requests, so 0.0005 s per run gives 0.5, which meets the goal.
    state.counters["ratio_to_1ms_goal"] = (providerSeconds / runs) / 0.001;
    state.counters["ratio_to_map_lookup"] = providerSeconds / referenceSeconds;
    engine.Settle();
    fw::LocalFileUtils::SetMock(nullptr);
  }
  engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_PlexaCachedEngineConfigs)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
