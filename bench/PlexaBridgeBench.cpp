// The native ad bridge's per-format calls: 10,000 calls (a status, a load, a status and a destroy of
// an unknown engine, in turn) through the bridge's seam, its gate and the desktop plug-in, each
// waited for before the next. Goal: at least 20,000 a second ("ratio_to_20k_per_s_goal", at most 1
// meets it). Beside it, the bare reference of the same number of the gate's own `InvokeVoid` round
// trips ("ratio_to_bare_invoke": how many bare round trips one bridge call costs).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <semaphore>

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/log/Log.h"
#include "framework/core/native/AndroidNativeGate.h"
#include "framework/nativeads/jni/PlexaAdsAndroidApi.h"
#include "framework/nativeads/records/SegmentCollection.h"

namespace {

using mavo::sdk::framework::Log;
using mavo::varozu::ads::plexaads::AdPlatformType;
using mavo::varozu::ads::plexaads::PlexaAdsAndroidApi;
using mavo::varozu::ads::plexaads::PlexaAdsProfile;
using mavo::varozu::ads::plexaads::SegmentCollection;
using mavo::varozu::platform::native::AndroidNativeGate;

constexpr int kCalls = 10000;

template <class T>
void Wait(const engine::Task<T>& task) {
  std::binary_semaphore done(0);
  task.OnCompleted([&done] { done.release(); });
  done.acquire();
}

void BM_PlexaPerFormatCalls(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  engine::Log::SetStderrEnabled(false);
  Log::Init("Quorrel", 10485760, 7, Log::NoPersistentLevel, 2);  // runtime level Info: no debug lines
  using Clock = std::chrono::steady_clock;
  double bridgeSeconds = 0, bareSeconds = 0;
  {
    PlexaAdsAndroidApi api;
    const PlexaAdsProfile profile({AdPlatformType::MAX}, "key", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                  std::nullopt, "user", "creative", false, SegmentCollection(), std::nullopt,
                                  std::nullopt, false);
    Wait(api.Initialize(profile, {}, {}));
    AndroidNativeGate gate;
    for (auto _ : state) {
      auto start = Clock::now();
      for (int i = 0; i < kCalls; ++i) {
        switch (i % 4) {
          case 0: Wait(api.GetInterstitialAdStatus(99)); break;
          case 1: Wait(api.LoadRewardedAd(99)); break;
          case 2: Wait(api.GetBannerStatus(99)); break;
          default: Wait(api.DestroyNativeInterstitialAd(99)); break;
        }
      }
      bridgeSeconds += std::chrono::duration<double>(Clock::now() - start).count();
      start = Clock::now();
      for (int i = 0; i < kCalls; ++i) Wait(gate.InvokeVoid([] {}));
      bareSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
  }
  const double calls = static_cast<double>(state.iterations()) * kCalls;
  const double perSecond = calls / bridgeSeconds;
  state.counters["calls_per_s"] = perSecond;
  state.counters["ratio_to_20k_per_s_goal"] = 20000.0 / perSecond;
  state.counters["ratio_to_bare_invoke"] = bridgeSeconds / bareSeconds;
  engine::ResetRegistry::ResetAll();
  engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_PlexaPerFormatCalls)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
