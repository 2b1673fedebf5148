// The bridge service's routing of relay events: 100,000 events from four threads (the plug-in's
// reporting threads) to 1,000 registered interstitial engines, each event published on the relay
// stream and raised on its engine's callback. Goal: at least 100,000 a second
// ("ratio_to_100k_per_s_goal", at most 1 meets it) with none lost ("lost", 0). Beside it, the bare
// reference of the same four threads calling one counter per event directly ("ratio_to_bare_call").
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/reactive/CompositeDisposable.h"
#include "framework/core/log/Log.h"
#include "framework/nativeads/engines/PlexaAdsService.h"
#include "framework/nativeads/records/DefaultAdConfig.h"
#include "framework/nativeads/records/PlexaAdsConfig.h"
#include "framework/nativeads/records/SegmentCollection.h"

namespace {

using mavo::sdk::framework::Log;
using namespace mavo::varozu::ads::plexaads;

// Sends prepared click events from several threads into the bridge service and counts what arrives
// at both ends: the engines' callbacks and the relay stream. The service is initialised first,
// then the engines are created, because the events must carry their ids. The same threads then run
// a bare counter over the same events as the yardstick. Events are built before timing, so the
// figures cover delivery and the threads' start and join.
constexpr int kEvents = 100000, kEngines = 1000, kThreads = 4;

// Blocks the calling thread until the task completes, then returns its result. The semaphore keeps
// a release that comes before the acquire, so a task that is already complete does not hang.
template <class T>
T Wait(const engine::Task<T>& task) {
  std::binary_semaphore done(0);
  task.OnCompleted([&done] { done.release(); });
  done.acquire();
  return task.Result();
}

// Splits the events by stride, so the threads need no shared index: thread 1 takes events 1, 5, 9
// and so on, 25,000 of the 100,000. The thread number is captured by value because the loop goes
// on changing it.
template <class Deliver>
double OnFourThreads(const std::vector<std::shared_ptr<const RelayEvent>>& events, Deliver deliver) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (size_t i = static_cast<size_t>(t); i < events.size(); i += kThreads) deliver(events[i]);
    });
  // The join ends the measured time and also guarantees that the counters are final when the
  // caller reads them.
  for (auto& thread : threads) thread.join();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PlexaServiceRouting(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  engine::Log::SetStderrEnabled(false);
  Log::Init("Quorrel", 10485760, 7, Log::NoPersistentLevel, 2);  // runtime level Info: no debug lines
  auto& service = PlexaAdsService::Instance();
  const PlexaAdsProfile profile({AdPlatformType::MAX}, "key", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                std::nullopt, "user", "creative", false, SegmentCollection(), std::nullopt,
                                std::nullopt, false);
  Wait(service.Initialize(profile));
  const std::string json =
      PlexaAdsConfig(PlexaAdsStrategy::Default, "unit", std::make_shared<DefaultAdConfig>(AdPlatformType::MAX, "unit",
                                                                                           std::nullopt))
          .ToJson();
  // Atomic because the four threads add to them at the same time. Declared before the
  // subscriptions, whose handlers hold references to them.
  std::atomic<int64_t> raised{0}, published{0}, bare{0};
  engine::CompositeDisposable subscriptions;
  std::vector<std::shared_ptr<const RelayEvent>> events;
  {
    std::vector<int64_t> ids;
    for (int i = 0; i < kEngines; ++i) {
      auto adEngine = Wait(service.CreateInterstitialAd(json));
      ids.push_back(adEngine->EngineId());
      subscriptions.Add(adEngine->Callback().OnAdClicked.Subscribe([&raised](const auto&) { raised.fetch_add(1); }));
    }
    // Events go round the engines, 100 to each. As 1,000 is a multiple of 4, one engine's events
    // stay on one thread: events 5, 1005 and 2005 all belong to thread 1. Another engine count
    // could make threads meet on one engine.
    for (int i = 0; i < kEvents; ++i)
      events.push_back(std::make_shared<AdClicked>(
          PlexaAd(ids[static_cast<size_t>(i) % ids.size()], AdType::Interstitial, AdPlatformType::MAX, 0, "unit")));
  }
  subscriptions.Add(service.RelayEventStream().Subscribe([&published](const auto&) { published.fetch_add(1); }));
  published.store(0);  // the subscription's replay of the latest event

  double serviceSeconds = 0, bareSeconds = 0;
  int64_t lost = 0;
  for (auto _ : state) {
    // Both counters restart with the iteration, since the loss below is measured against a single
    // pass.
    raised.store(0);
    published.store(0);
    serviceSeconds += OnFourThreads(events, [&service](const auto& event) { service.OnRelayEvent(event); });
    // Adds the shortfall at both ends: 99,998 callbacks and 100,000 published events give 2, and
    // an event missing from both counts twice. Delivery still under way after the join would also
    // count as lost.
    lost += (kEvents - raised.load()) + (kEvents - published.load());
    bareSeconds += OnFourThreads(events, [&bare](const auto& event) {
      if (event) bare.fetch_add(1);
    });
  }
  const double delivered = static_cast<double>(state.iterations()) * kEvents;
  state.counters["events_per_s"] = delivered / serviceSeconds;
  // Three iterations in 1.5 s are 200,000 events a second, a ratio of 0.5.
  state.counters["ratio_to_100k_per_s_goal"] = 100000.0 / (delivered / serviceSeconds);
  state.counters["ratio_to_bare_call"] = serviceSeconds / bareSeconds;
  state.counters["lost"] = static_cast<double>(lost);
  // The handlers refer to local counters, so they are detached before the global reset and before
  // those counters go out of scope.
  subscriptions.Dispose();
  engine::ResetRegistry::ResetAll();
  engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_PlexaServiceRouting)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
