// Per-frame UI cost, headless: one screen of 2,000 UI objects (buttons with images and labels
// under canvas groups, some nested canvases) stepped frame by frame, and the same with eleven
// hidden cached screens of the same size beside it, which should add nothing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/core/Engine.h"
#include "engine/device/DeviceInfo.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;

constexpr int kPanels = 10;
constexpr int kRows = 20;
constexpr int kItems = 5;  // per row; each item is a button object and a label object: 2,000 objects in all

GameObject* BuildScreen(const std::string& name) {
  auto* root = GameObject::Create(name);
  root->AddComponent<CanvasScaler>();
  root->AddComponent<Canvas>();
  root->AddComponent<CanvasGroup>();
  for (int p = 0; p < kPanels; ++p) {
    auto* panel = GameObject::Create("Panel" + std::to_string(p), root);
    panel->AddComponent<CanvasGroup>()->interactable = p != 4;
    if (p % 3 == 0) panel->AddComponent<Canvas>()->overrideSorting = true;
    for (int r = 0; r < kRows; ++r) {
      auto* row = GameObject::Create("Row" + std::to_string(r), panel);
      for (int i = 0; i < kItems; ++i) {
        auto* item = GameObject::Create("Item" + std::to_string(i), row);
        auto* image = item->AddComponent<Image>();
        item->AddComponent<Button>()->targetGraphic = image;
        auto* label = GameObject::Create("Label", item)->AddComponent<Text>();
        label->text = "Item";
        label->raycastTarget = false;
      }
    }
  }
  return root;
}

double TimeFrames(Engine& engine, int frames) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) engine.Step(1.0f / 60);
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / frames;
}

// Argument: how many hidden cached screens sit beside the shown one.
void BM_HeadlessFrameOfBusyScreen(benchmark::State& state) {
  Engine engine;
  DeviceInfo::Instance().Reset();
  BuildScreen("Shown");
  engine.Step(1.0f / 60);
  const double alone = TimeFrames(engine, 300);
  for (int s = 0; s < state.range(0); ++s) BuildScreen("Hidden" + std::to_string(s))->SetActive(false);
  engine.Step(1.0f / 60);
  for (auto _ : state) engine.Step(1.0f / 60);
  const double withHidden = TimeFrames(engine, 300);
  state.counters["alone_us"] = alone;
  state.counters["ratio_to_alone"] = alone > 0 ? withHidden / alone : 0;
}
BENCHMARK(BM_HeadlessFrameOfBusyScreen)->Arg(0)->Arg(11)->Unit(benchmark::kMicrosecond);

}  // namespace
