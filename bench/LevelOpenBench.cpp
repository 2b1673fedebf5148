// The longest frame while a level opens, headless: from the home screen's play button (on the
// level after the tutorial) to both pictures placed on the play screen, frames stepped back to
// back while the workers decode the pictures beside them (nothing waits for the workers).
// Argument 1 also draws every frame offscreen, as a player sees the opening (its fades included).
// Goal: no frame above the 16.6 ms budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Image.h"
#include "bench/GameBench.h"
#include "game/foundation/ViewMgr.h"
#include "game/play/views/LevelView.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/MainView.h"
#include "game/startup/GameScene.h"
#include "game/tests/ReturningPlayer.h"

namespace {

constexpr double kFrameBudgetMs = 1000.0 / 60;
constexpr float kFrame = 1.0f / 60;

bool PicturesPlaced() {
  if (!game::ViewMgr::InstanceExists() || !game::ViewMgr::Instance()->IsViewShow<game::LevelView>()) return false;
  auto* view = game::ViewMgr::Instance()->GetView<game::LevelView>();
  if (!view) return false;
  for (const char* path : {"SafeArea/Pictures/Boards/Board/Content/ScaleParent/Picture1", "SafeArea/Pictures/Boards/Board/Content/ScaleParent/Picture2"}) {
    engine::GameObject* frame = view->GetGameObject()->Find(path);
    engine::GameObject* picture = frame && !frame->Children().empty() ? frame->Children().front() : nullptr;
    auto* image = picture ? picture->GetComponent<engine::Image>() : nullptr;
    if (!image || !image->sprite || frame->Find("Loading")) return false;
  }
  return true;
}

using bench::StepUntil;

void BM_LongestFrameWhileALevelOpens(benchmark::State& state) {
  const auto data = bench::StartGameRun("level");
  double longest = 0, opening = 0, tap = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench::ResetProcessState(data);
    engine::Engine engine;
    engine::DeviceInfo::Instance().SetScreenSize(1080, 1920);
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::SceneRenderer> scene;
    if (state.range(0) != 0) {
      renderer = engine::Renderer::Create({});
      scene = std::make_unique<engine::SceneRenderer>(*renderer);
      scene->Attach(engine);
    }
    // A player on the level after the tutorial starts on the home screen; nothing has decoded its pictures.
    game::testing::SeedReturningPlayer(engine, 2);
    game::GameScene::Register();
    engine.Scenes().LoadScene(game::GameScene::kFirstScene);
    if (!StepUntil(engine, [] {
          return game::ViewMgr::InstanceExists() && game::ViewMgr::Instance()->IsViewShow<game::MainView>() &&
                 !engine::FindObject("SplashCanvas");
        })) {
      state.SkipWithError("the home screen did not show");
      break;
    }
    game::ViewMgr* views = game::ViewMgr::Instance();
    for (int i = 0; i < 120; ++i) engine.Step(kFrame);  // its opening animation and first pop-ups settle
    state.ResumeTiming();

    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point since) {
      return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
    };
    // The tap is handled inside a frame: the click and the frame it lands in count as one.
    const auto start = Clock::now();
    views->GetView<game::MainView>()->OnLevelStartBtnClick();
    tap += ms(start);
    engine.Step(kFrame);
    longest = std::max(longest, ms(start));
    int count = 1;
    for (; ms(start) < 10000 && !PicturesPlaced(); ++count) {  // frames are short: bound the wall time
      const auto frameStart = Clock::now();
      engine.Step(kFrame);
      longest = std::max(longest, ms(frameStart));
    }
    opening += ms(start);
    frames += count;
    if (!PicturesPlaced()) {
      state.SkipWithError("the level's pictures were not placed");
      break;
    }
    state.PauseTiming();
    engine.DrainWorkers();
    engine.Quit();
    scene.reset();
    renderer.reset();
    state.ResumeTiming();
  }
  const double n = static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["longest_frame_ms"] = longest;
  state.counters["ratio_to_budget"] = longest / kFrameBudgetMs;
  state.counters["frames_to_open"] = static_cast<double>(frames) / n;
  state.counters["open_ms"] = opening / n;
  state.counters["tap_ms"] = tap / n;
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_LongestFrameWhileALevelOpens)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
