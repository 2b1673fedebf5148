// A frame of the play screen while zooming, headless: a returning player's level (argument 0) or
// the first level under its lesson's spotlights (argument 1) with its board built, then per frame one pinch step on the upper picture (both pictures scaled and moved,
// the scale sweeping between 1.2 and 1.9), the frame stepped and drawn offscreen. The budget of
// a 60 Hz frame is 16.6 ms; "budget_share" is the mean frame over it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "engine/input/InputInjector.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/RectTransform.h"
#include "bench/GameBench.h"
#include "game/foundation/ViewMgr.h"
#include "game/play/LevelTouchScale.h"
#include "game/play/PictureBase.h"
#include "game/play/views/LevelView.h"
#include "game/play/widgets/LevelRectPictureWidget.h"
#include "game/progression/views/MainView.h"
#include "game/startup/GameScene.h"
#include "game/tests/ReturningPlayer.h"

namespace {

game::LevelRectPictureWidget* BuiltBoard() {
  if (!game::ViewMgr::InstanceExists()) return nullptr;
  game::LevelView* view = game::ViewMgr::Instance()->GetView<game::LevelView>();
  if (!view || !view->IsActived() || engine::FindObject("SplashCanvas")) return nullptr;
  game::LevelRectPictureWidget* board = view->Board();
  return board && !board->MixDiffDict().empty() ? board : nullptr;
}

void BM_PlayScreenFrameWhileZooming(benchmark::State& state) {
  const auto data = bench::StartGameRun("zoom");
  {
    engine::Engine engine;
    engine::DeviceInfo::Instance().SetScreenSize(1080, 1920);
    auto renderer = engine::Renderer::Create({});
    engine::SceneRenderer scene(*renderer);
    // 0: a returning player's level from the home screen's play button; 1: the first start's
    // level, whose lesson spotlights a difference on both pictures.
    const bool lesson = state.range(0) != 0;
    if (!lesson) game::testing::SeedReturningPlayer(engine, 2);
    game::GameScene::Register();
    engine.Scenes().LoadScene(game::GameScene::kFirstScene);
    engine.SetLockstep(true);
    auto step = [&] { engine.Step(1.0f / 60); };
    auto home = [] {
      return game::ViewMgr::InstanceExists() && game::ViewMgr::Instance()->IsViewShow<game::MainView>() &&
             !engine::FindObject("SplashCanvas");
    };
    if (!lesson) {
      for (int frame = 0; frame < 2000 && !home(); ++frame) step();
      for (int frame = 0; frame < 30; ++frame) step();  // the home screen's opening settles
      engine::InputInjector::Tap({540, 630});
    }
    game::LevelRectPictureWidget* board = nullptr;
    for (int frame = 0; frame < 2000 && !(board = BuiltBoard()); ++frame) step();
    if (lesson)
      for (int frame = 0; frame < 60; ++frame) step();  // the enter animation, then the first spotlight
    game::LevelTouchScale* zoom = board ? board->TouchScale() : nullptr;
    if (!zoom) {
      state.SkipWithError("the play screen's board was not built");
    } else {
      const engine::Rect upper =
          engine::RectTransform::Of(board->_pictureOrigin->GetGameObject()->Parent())->WorldRect();
      const engine::Vector2 point{upper.x + upper.width * 0.3f, upper.y + upper.height * 0.6f};
      float direction = 1.04f;
      double seconds = 0;
      int64_t frames = 0;
      for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (zoom->Scale() * direction > 1.9f || zoom->Scale() * direction < 1.2f) direction = 1 / direction;
        zoom->ZoomAt(point, direction, {0, 0});
        engine.Step(1.0f / 60);
        scene.DrawFrame();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++frames;
      }
      const double meanMs = frames ? seconds * 1000 / static_cast<double>(frames) : 0;
      state.counters["frame_ms"] = meanMs;
      state.counters["budget_share"] = meanMs / 16.6;
    }
    engine.Quit();
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_PlayScreenFrameWhileZooming)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
