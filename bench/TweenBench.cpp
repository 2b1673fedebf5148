// Tween costs: one frame of many running tweens, through plain getters and setters and
// through the rect-transform shortcuts (which also check their linked object every frame).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

namespace {

constexpr float kFrame = 1.0f / 60;

void BM_FrameOfValueTweens(benchmark::State& state) {
  engine::Engine engine;
  const int count = static_cast<int>(state.range(0));
  std::vector<float> values(count);
  for (int i = 0; i < count; ++i) {
    float* value = &values[i];
    engine::Tweens::To<float>([value] { return *value; }, [value](float v) { *value = v; }, 1.0f, 1.0f + i % 7)
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
  engine.Step(kFrame);  // start-up: start values read
  for (auto _ : state) engine.Step(kFrame);
  benchmark::DoNotOptimize(values.data());
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameOfValueTweens)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_FrameOfRectTweens(benchmark::State& state) {
  engine::Engine engine;
  const int count = static_cast<int>(state.range(0));
  auto* root = engine::GameObject::Create("root");
  for (int i = 0; i < count; ++i) {
    auto* rect = engine::RectTransform::Of(engine::GameObject::Create("item", root));
    engine::Tweens::AnchorPos(rect, {100, 50}, 1.0f + i % 7).SetLoops(-1, engine::LoopType::Yoyo);
  }
  engine.Step(kFrame);
  for (auto _ : state) engine.Step(kFrame);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameOfRectTweens)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
