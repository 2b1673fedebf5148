// UI hit-testing costs on a busy screen: 2,000 raycast targets spread over panels with
// canvas groups, nested canvases (some sorted on their own) and an overlay canvas.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/device/DeviceInfo.h"
#include "engine/input/EventSystem.h"
#include "engine/input/InputInjector.h"
#include "engine/input/UiRaycaster.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace {

using namespace engine;

// Builds one fixed widget tree and times hit tests on it, both by direct UiRaycaster calls and
// through whole engine frames with two injected touches. Each benchmark creates its Engine first
// and then calls BuildScreen, so the tree stands before timing begins. The two direct benchmarks
// walk the same precomputed points, which keeps their times comparable. Box adds nothing to
// Graphic and only serves as the target.
class Box : public Behaviour<Box, Graphic> {};

constexpr int kPanels = 10;
constexpr int kRows = 20;
constexpr int kColumns = 10;  // kPanels * kRows * kColumns = 2,000 widgets

void Place(GameObject* object, Rect screen) {
  RectTransform* rect = RectTransform::Of(object);
  // With both anchors on one point, sizeDelta is the full size, not a difference from the
  // parent's. Callers pass screen coordinates even for nested objects: row 2 of panel 4 gets y = 2
  // * 384 + 2 * 19 = 806.
  rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
  rect->sizeDelta = screen.Size();
  rect->SetPosition({screen.x, screen.y, 0});
}

// Panels overlap in pairs, so most points hit several widgets.
void BuildScreen() {
  DeviceInfo::Instance().Reset();
  auto* root = GameObject::Create("Canvas");
  root->AddComponent<CanvasScaler>();
  root->AddComponent<Canvas>();
  for (int p = 0; p < kPanels; ++p) {
    auto* panel = GameObject::Create("Panel" + std::to_string(p), root);
    // Integer division puts two panels in each band: p = 4 and p = 5 both start at y = 768, and
    // five bands fill 0 to 1920.
    Place(panel, {0, static_cast<float>((p / 2) * 384), 1080, 384});
    auto* group = panel->AddComponent<CanvasGroup>();
    group->blocksRaycasts = p != 3;
    if (p % 3 == 0) {
      auto* nested = panel->AddComponent<Canvas>();
      // Panels 0, 3, 6 and 9 get a canvas of their own, but only 0 and 6 override sorting.
      nested->overrideSorting = p % 2 == 0;
      nested->sortingOrder = p;
    }
    for (int r = 0; r < kRows; ++r) {
      auto* row = GameObject::Create("Row" + std::to_string(r), panel);
      Place(row, {0, static_cast<float>((p / 2) * 384 + r * 19), 1080, 19});
      for (int c = 0; c < kColumns; ++c) {
        auto* item = GameObject::Create("Item" + std::to_string(c), row);
        Place(item, {static_cast<float>(c * 108), static_cast<float>((p / 2) * 384 + r * 19), 100, 18});
        item->AddComponent<Box>();
      }
    }
  }
  auto* overlay = GameObject::Create("Overlay");
  overlay->AddComponent<CanvasScaler>();
  // Order 10 exceeds the highest order given to a panel canvas, 9.
  overlay->AddComponent<Canvas>()->sortingOrder = 10;
  auto* banner = GameObject::Create("Banner", overlay);
  Place(banner, {0, 1800, 1080, 120});
  banner->AddComponent<Box>();
}

std::vector<Vector2> Points() {
  std::vector<Vector2> points;
  // Fixed strides scatter the points the same way on each run: i = 10 gives (1310 % 1080, 1970 %
  // 1920) = (230, 50).
  for (int i = 0; i < 64; ++i) points.push_back({static_cast<float>((i * 131) % 1080), static_cast<float>((i * 197) % 1920)});
  return points;
}

void BM_RaycastTop(benchmark::State& state) {
  Engine engine;
  BuildScreen();
  const auto points = Points();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(UiRaycaster::RaycastTop(points[i++ % points.size()]));
  // The rate counts panel widgets, not casts; the banner is left out.
  state.SetItemsProcessed(state.iterations() * kPanels * kRows * kColumns);
}
BENCHMARK(BM_RaycastTop)->Unit(benchmark::kMicrosecond);

void BM_RaycastAll(benchmark::State& state) {
  Engine engine;
  BuildScreen();
  const auto points = Points();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(UiRaycaster::RaycastAll(points[i++ % points.size()]));
  state.SetItemsProcessed(state.iterations() * kPanels * kRows * kColumns);
}
BENCHMARK(BM_RaycastAll)->Unit(benchmark::kMicrosecond);

// A whole frame while two fingers drag across the screen: input refresh, raycasts and routing.
void BM_FrameWithTwoFingersDragging(benchmark::State& state) {
  Engine engine;
  BuildScreen();
  GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  InputInjector::Press(0, {100, 100});
  InputInjector::Press(1, {900, 1500});
  // This frame takes in both presses before the loop, so the timed frames hold only moves.
  engine.Step(1.0f / 60);
  float t = 0;
  for (auto _ : state) {
    t += 7;
    InputInjector::Move(0, {100 + static_cast<float>(static_cast<int>(t) % 900), 100 + t * 0.3f});
    InputInjector::Move(1, {900 - static_cast<float>(static_cast<int>(t) % 800), 1500});
    engine.Step(1.0f / 60);
    // t reaches 1505 after 215 frames and restarts, which keeps finger 0 at y = 551.5 or less.
    if (t > 1500) t = 0;
  }
}
BENCHMARK(BM_FrameWithTwoFingersDragging)->Unit(benchmark::kMicrosecond);

}  // namespace
