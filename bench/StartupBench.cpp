// Cold start of the game, headless: from the first scene to the first screen shown with the
// splash gone (a first start's tutorial level, otherwise the home screen), at 1/60 s frames in
// lockstep, then the home screen drawn offscreen once (as the app's headless run does), or with
// every frame drawn (argument 1, as a window does). Reports the frames it took and the longest of
// them (the start-up must fit every frame in 16.6 ms) beside the wall time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "game/startup/GameMgr.h"
#include "game/startup/GameScene.h"
#include "engine/ui/loader/LayoutLoader.h"
#include "game/collections/EventManager.h"
#include "game/foundation/FirebaseExtension.h"
#include "bench/GameBench.h"
#include "game/foundation/ViewMgr.h"
#include "game/play/views/LevelView.h"
#include "game/progression/views/MainView.h"

namespace {

using bench::ResetProcessState;

bool FirstScreenShown() {
  if (!game::ViewMgr::InstanceExists()) return false;
  game::ViewMgr* views = game::ViewMgr::Instance();
  return (views->IsViewShow<game::MainView>() || views->IsViewShow<game::LevelView>()) &&
         !engine::FindObject("SplashCanvas");
}

void BM_ColdStartToFirstScreen(benchmark::State& state) {
  const auto data = bench::StartGameRun("start");
  const bool drawEveryFrame = state.range(0) != 0;
  int64_t frames = 0;
  double longestFrameMs = 0;
  for (auto _ : state) {
    ResetProcessState(data);
    engine::Engine engine;
    engine.SetLockstep(true);
    engine::DeviceInfo::Instance().SetScreenSize(1080, 1920);
    auto renderer = engine::Renderer::Create({});
    engine::SceneRenderer scene(*renderer);
    if (drawEveryFrame) scene.Attach(engine);
    game::GameScene::Register();
    engine.Scenes().LoadScene(game::GameScene::kFirstScene);
    frames = 0;
    while (!FirstScreenShown() && frames < 2000) {
      const auto began = std::chrono::steady_clock::now();
      engine.Step(1.0f / 60);
      longestFrameMs = std::max(
          longestFrameMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
      ++frames;
    }
    if (!FirstScreenShown()) state.SkipWithError("no first screen showed");
    if (!drawEveryFrame) scene.DrawFrame();
    scene.Detach();
    engine.Quit();
  }
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["longest_frame_ms"] = longestFrameMs;
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_ColdStartToFirstScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
