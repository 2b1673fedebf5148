// Frame-loop costs: a frame with many updating components, and a burst of
// main-thread actions.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"

namespace {

class Spinner : public engine::Behaviour<Spinner> {
 public:
  // A single addition, so the figure is mostly the engine's cost of reaching each component.
  void Update() override { angle += 1.0f; }
  float angle = 0;
};

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
  engine::Engine engine;
  const int count = static_cast<int>(state.range(0));
  auto* root = engine::GameObject::Create("root");
  for (int i = 0; i < count; ++i) engine::GameObject::Create("spinner", root)->AddComponent<Spinner>();
  engine.Step(1.0f / 60);  // runs Start once
  for (auto _ : state) engine.Step(1.0f / 60);
  // Counts one item per component per frame, which turns the reported rate into component updates
  // per second.
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_PostedMainThreadActions(benchmark::State& state) {
  engine::Engine engine;
  const int count = static_cast<int>(state.range(0));
  // With 100000 actions one pass adds 0 to 99999, which is 4999950000 and already too large for 32
  // bits.
  int64_t sum = 0;
  for (auto _ : state) {
    // The action copies i, which changes with the loop, but refers to sum so that all actions add
    // to one total.
    for (int i = 0; i < count; ++i) engine.PostToMain([&sum, i] { sum += i; });
    engine.Step(1.0f / 60);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PostedMainThreadActions)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
