// The native ad bridge's record reading on the plug-in's event road: 100,000 ad maps read with
// `PlexaAd::FromMap` and written as the log text, on one thread. Goal: at least 200,000 a second
// ("ratio_to_200k_per_s_goal", at most 1 meets it). Beside it, the bare reference of copying the
// same maps ("ratio_to_map_copy": how many map copies one read and text cost).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/native/NativeValue.h"
#include "framework/nativeads/records/PlexaAd.h"

namespace {

using mavo::varozu::ads::plexaads::PlexaAd;
using mavo::varozu::platform::native::NativeMap;

constexpr int kReads = 100000;

// A thousand distinct maps as the plug-in sends them: the required keys and most optional texts.
std::vector<NativeMap> AdMaps() {
  static const char* const kTypes[] = {"Banner", "Interstitial", "Native", "Rewarded", "MRec"};
  static const char* const kPlatforms[] = {"max", "MAX", "pangle", "admob"};
  std::vector<NativeMap> maps;
  maps.reserve(1000);
  for (int i = 0; i < 1000; ++i) {
    maps.push_back(NativeMap{{"engine_id", int64_t{i}},
                             {"ad_type", kTypes[i % 5]},
                             {"ad_platform", kPlatforms[i % 4]},
                             {"ad_unit_id", "unit-" + std::to_string(i % 17)},
                             {"revenue", 0.0001 * i},
                             {"format", "INTER"},
                             {"waterfall_name", "default"},
                             {"placement", "level_end"},
                             {"network_name", "AppLovin"},
                             {"network_placement", "np-" + std::to_string(i)},
                             {"creative_id", "c-" + std::to_string(i)}});
  }
  return maps;
}

void BM_PlexaAdFromMapAndText(benchmark::State& state) {
  const std::vector<NativeMap> maps = AdMaps();
  using Clock = std::chrono::steady_clock;
  double readSeconds = 0, copySeconds = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    for (int i = 0; i < kReads; ++i) {
      const PlexaAd ad = PlexaAd::FromMap(maps[static_cast<std::size_t>(i) % maps.size()]);
      bytes += ad.ToString().size();
    }
    readSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    start = Clock::now();
    for (int i = 0; i < kReads; ++i) {
      NativeMap copy = maps[static_cast<std::size_t>(i) % maps.size()];
      benchmark::DoNotOptimize(copy);
    }
    copySeconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  const double reads = static_cast<double>(kReads) * static_cast<double>(state.iterations());
  state.counters["reads_per_s"] = reads / readSeconds;
  state.counters["map_copies_per_s"] = reads / copySeconds;
  state.counters["ratio_to_200k_per_s_goal"] = 200000.0 / (reads / readSeconds);
  state.counters["ratio_to_map_copy"] = readSeconds / copySeconds;
  benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_PlexaAdFromMapAndText)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
