// The MAX engine's interstitials over the test ad network, beside a bare reference run the same way:
// 500 units, each with a waterfall of 10 networks (the first nine without fill), each loaded and
// shown 10 times headless. Goal: under 1 s. The reference asks the network for the same loads and
// shows directly, with one subscriber that only counts, so the ratio is what the units, their
// callbacks (routed to their unit ids over one subscription), bundles, report observers and
// dispatch add. Process CPU time: the callbacks run on the network's own thread.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "bench/FrameworkBench.h"
#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "framework/ads/max/MaxImpressionRelay.h"
#include "framework/ads/max/MaxInterstitial.h"
#include "platform/adnetwork/TestAdNetwork.h"

namespace {

using namespace mavo::sdk::framework;
using platform::adnetwork::AdFormat;
using platform::adnetwork::TestAdNetwork;
using platform::adnetwork::TestNetworkSetup;

constexpr int kUnits = 500;
constexpr int kNetworks = 10;
constexpr int kRounds = 10;

TestNetworkSetup TenNetworks() {
  TestNetworkSetup setup;
  std::vector<std::string> order;
  for (int n = 0; n < kNetworks; ++n) {
    platform::adnetwork::TestNetwork network;
    network.name = "Network " + std::to_string(n);
    network.latencySeconds = 0;
    if (n < kNetworks - 1) network.interstitial = platform::adnetwork::FillRule::Off();
    network.creativeIds = {"creative-" + std::to_string(n)};
    order.push_back(network.name);
    setup.networks.push_back(std::move(network));
  }
  setup.waterfalls[TestNetworkSetup::AnyUnit] = order;
  return setup;
}

std::vector<std::string> UnitIds() {
  std::vector<std::string> ids;
  for (int i = 0; i < kUnits; ++i) ids.push_back("unit-" + std::to_string(i));
  return ids;
}

// Steps frames until `done`, at most `limit`; false when it never was.
template <class Done>
bool StepUntil(engine::Engine& engine, Done done, int limit = 100) {
  for (int i = 0; i < limit; ++i) {
    TestAdNetwork::Instance().FlushCallbacks();
    if (done()) return true;
    engine.Step(1.0f / 60);
  }
  TestAdNetwork::Instance().FlushCallbacks();
  return done();
}

// Loads and shows every unit id kRounds times through the network alone.
double BareRun(engine::Engine& engine, const std::vector<std::string>& ids, bool* ok) {
  TestAdNetwork& ads = TestAdNetwork::Instance();
  std::atomic<long> loaded{0}, hidden{0};
  platform::adnetwork::FullscreenCallbacks callbacks;
  callbacks.onLoaded = [&](const std::string&, const platform::adnetwork::AdInfo&) { ++loaded; };
  callbacks.onHidden = [&](const std::string&, const platform::adnetwork::AdInfo&) { ++hidden; };
  const auto subscription = ads.Subscribe(AdFormat::Interstitial, std::move(callbacks));
  const double start = bench::ProcessCpuMs();
  for (int round = 1; round <= kRounds && *ok; ++round) {
    for (const auto& id : ids) ads.Load(AdFormat::Interstitial, id);
    *ok = StepUntil(engine, [&] { return loaded == static_cast<long>(round) * kUnits; });
    for (const auto& id : ids) {
      ads.Show(AdFormat::Interstitial, id, "bench");
      ads.CloseAd();
    }
    *ok = *ok && StepUntil(engine, [&] { return hidden == static_cast<long>(round) * kUnits; });
  }
  const double spent = bench::ProcessCpuMs() - start;
  ads.Unsubscribe(subscription);
  return spent;
}

// The same loads and shows through one MAX interstitial per unit id.
double EngineRun(engine::Engine& engine, const std::vector<std::string>& ids, bool* ok) {
  TestAdNetwork& ads = TestAdNetwork::Instance();
  auto relay = std::make_shared<ads::MaxImpressionRelay>();
  std::vector<std::shared_ptr<ads::MaxInterstitial>> units;
  for (const auto& id : ids)
    units.push_back(std::make_shared<ads::MaxInterstitial>(AdUnitId{id, id}, std::nullopt, nullptr, ads, relay));
  auto all = [&](AdState state) {
    for (const auto& unit : units)
      if (unit->GetState().Result() != state) return false;
    return true;
  };
  const double start = bench::ProcessCpuMs();
  for (int round = 0; round < kRounds && *ok; ++round) {
    for (const auto& unit : units) engine::Forget(unit->Load());
    *ok = StepUntil(engine, [&] { return all(AdState::Loaded); });
    for (const auto& unit : units) {
      engine::Forget(unit->Show("bench", true, {}));
      ads.CloseAd();
    }
    *ok = *ok && StepUntil(engine, [&] { return all(AdState::Created); });
  }
  const double spent = bench::ProcessCpuMs() - start;
  for (const auto& unit : units) engine::Forget(unit->Dispose());
  units.clear();
  TestAdNetwork::Instance().FlushCallbacks();
  return spent;
}

void BM_MaxInterstitialsOverTenNetworkWaterfalls(benchmark::State& state) {
  bench::QuietFrameworkLogs quiet;
  for (auto _ : state) {
    bench::AdsEngine run;
    engine::Engine& engine = run.engine;
    engine.SetLockstep(true);
    const bench::TestAdNetworkUp network(engine, TenNetworks());
    const auto ids = UnitIds();
    bool ok = true;
    const double bare = BareRun(engine, ids, &ok);
    const double max = EngineRun(engine, ids, &ok);
    if (!ok) state.SkipWithError("the loads or shows did not all finish");
    state.counters["ms"] = max;
    state.counters["bare_ms"] = bare;
    state.counters["ratio_to_bare"] = max / bare;
    state.counters["ratio_to_1s_goal"] = max / 1000;
  }
}
BENCHMARK(BM_MaxInterstitialsOverTenNetworkWaterfalls)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
