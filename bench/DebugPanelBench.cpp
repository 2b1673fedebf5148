// The debug panel opened with every option of the developer options page, headless: the groups are
// built (each option read once) and the first page laid out. The reference beside it lays out the
// rows of the first page the plain way (a background, a name and a value each), with no options behind them. Goal: opening within 50 ms
// on a headless run; "ratio_to_bare" says what the panel's own work costs over plain rows.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/GameBench.h"
#include "devtools/panel/DebugPanel.h"
#include "devtools/panel/DebugPanelView.h"
#include "devtools/panel/SROptions.h"
#include "engine/device/DeviceInfo.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/progression/UserInfoManager.h"

namespace {

using devtools::panel::DebugPanel;

double Milliseconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

engine::Canvas* PanelCanvas(engine::Engine& engine) {
  for (engine::Scene* scene : engine.Scenes().AllScenes())
    for (engine::GameObject* root : scene->RootObjects())
      if (root->Name() == devtools::panel::DebugPanelView::kCanvasName) return root->GetComponent<engine::Canvas>();
  return nullptr;
}

void BM_DebugPanelOpenAgainstBareRows(benchmark::State& state) {
  bench::StartGameRun("debug-panel");
  double panel = 0, bare = 0, worst = 0;
  size_t rows = 0;
  {
    engine::Engine engine;
    engine::DeviceInfo::Instance().SetScreenSize(1080, 1920);
    game::UserInfoManager::Instance().InitLocalUserData();
    devtools::panel::SROptions::ShowTip = [](const std::string&) {};
    devtools::panel::SROptions::OnStartup();
    engine::GameObject* holder = engine::GameObject::Create("bare rows");
    holder->AddComponent<engine::Canvas>();
    for (auto _ : state) {
      DebugPanel::Instance().Destroy();
      engine.Step(1.0f / 60);
      auto start = std::chrono::steady_clock::now();
      DebugPanel::Instance().Show();
      if (engine::Canvas* canvas = PanelCanvas(engine)) canvas->UpdateRootLayout();
      const double once = Milliseconds(start);
      panel += once;
      worst = std::max(worst, once);

      rows = 0;
      for (const auto& group : DebugPanel::Instance().Groups()) rows += group.rows.size();
      start = std::chrono::steady_clock::now();
      for (size_t i = 0; i < std::min<size_t>(rows, devtools::panel::DebugPanelView::kRowsPerPage); ++i) {
        engine::GameObject* row = engine::GameObject::Create("row", holder);
        row->AddComponent<engine::Image>();
        for (const char* part : {"Name", "Value"})
          engine::GameObject::Create(part, row)->AddComponent<engine::Text>()->text = "增减coin道具 5010";
      }
      holder->GetComponent<engine::Canvas>()->UpdateRootLayout();
      bare += Milliseconds(start);
      for (engine::GameObject* row : holder->Children()) engine::DestroyImmediate(row);
    }
    DebugPanel::Instance().Destroy();
    engine::DestroyImmediate(holder);
  }
  engine::ResetRegistry::ResetAll();
  const double n = static_cast<double>(state.iterations());
  state.counters["options"] = static_cast<double>(rows);
  state.counters["panel_ms"] = panel / n;
  state.counters["worst_ms"] = worst;
  state.counters["bare_ms"] = bare / n;
  state.counters["ratio_to_bare"] = bare > 0 ? panel / bare : 0;
}
BENCHMARK(BM_DebugPanelOpenAgainstBareRows)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
