// Scrolling the glory list, headless: the 1,005-grade recycling list stepped and drawn offscreen
// at 1/60 s frames while it scrolls end to end, by the argument in quarter rows a frame (0: a list
// at rest, 1: a slow drag, 12: a fling). A frame should stay inside 16.6 ms, and the list recycles
// its rows, so the row objects it ever made ("live_rows") stay a screenful. Goal: 4.2 ms a frame,
// none over 8 ms ("worst_ms").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "bench/GameBench.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ListView.h"
#include "game/foundation/ViewMgr.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/GloryView.h"
#include "game/startup/GameViewRegistry.h"

namespace {

void BM_GloryListScrollFrame(benchmark::State& state) {
  const auto data = bench::StartGameRun("glory");
  {
    engine::Engine engine;
    engine::DeviceInfo::Instance().SetScreenSize(1080, 2400);
    auto renderer = engine::Renderer::Create({});
    engine::SceneRenderer scene(*renderer);
    game::ViewMgr* views = bench::CreateGameViews();
    game::UserInfoManager::Instance().Data().SetPlayerLevel(80, false);
    views->ShowView<game::GloryView>();
    for (int i = 0; i < 120 && !views->IsViewShow<game::GloryView>(); ++i) {
      engine.DrainWorkers();
      engine.Step(1.0f / 60);
    }
    engine::ListView* list = views->GetView<game::GloryView>()->_scroller.Get();
    for (int i = 0; i < 60; ++i) {  // the view slides in first: those frames are not scroll frames
      engine.Step(1.0f / 60);
      scene.DrawFrame();
    }
    float step = 229.0f * static_cast<float>(state.range(0)) / 4;  // turning back at either end
    double worst = 0;
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      float next = list->ScrollPosition() + step;
      if (next <= 0 || next >= list->MaxScrollPosition()) step = -step;
      list->SetScrollPosition(next);
      engine.Step(1.0f / 60);
      scene.DrawFrame();
      worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["rows"] = list->ItemCount();
    state.counters["live_rows"] = list->CreatedItemCount();
    state.counters["worst_ms"] = worst;
    state.counters["budget_ms"] = 16.6;
    game::ViewMgr::ClearViewClasses();
  }
  engine::ResetRegistry::ResetAll();
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_GloryListScrollFrame)->Arg(0)->Arg(1)->Arg(12)->Unit(benchmark::kMicrosecond);

}  // namespace
