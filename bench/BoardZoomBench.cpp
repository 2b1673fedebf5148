// Frames of the play screen, headless. While zooming: a returning player's level (argument 0) or
// the first level under its lesson's spotlights (argument 1) with its board built, then per frame one pinch step on the upper picture (both pictures scaled and moved,
// the scale sweeping between 1.2 and 1.9), the frame stepped and drawn offscreen. The budget of
// a 60 Hz frame is 16.6 ms; "budget_share" is the mean frame over it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>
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

// Runs `body(engine, renderer, scene, board)` on the play screen with its board built: a
// returning player's level from the home screen's play button, or (`lesson`) the first start's
// level, whose lesson spotlights a difference on both pictures.
template <class Body>
void OnPlayScreen(benchmark::State& state, bool lesson, Body body) {
  const auto data = bench::StartGameRun("zoom");
  {
    engine::Engine engine;
    engine::DeviceInfo::Instance().SetScreenSize(1080, 1920);
    auto renderer = engine::Renderer::Create({});
    engine::SceneRenderer scene(*renderer);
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
    if (!board || !board->TouchScale()) {
      state.SkipWithError("the play screen's board was not built");
    } else {
      body(engine, *renderer, scene, *board);
    }
    engine.Quit();
  }
  std::filesystem::remove_all(data);
}

void BM_PlayScreenFrameWhileZooming(benchmark::State& state) {
  OnPlayScreen(state, state.range(0) != 0,
               [&](engine::Engine& engine, engine::Renderer&, engine::SceneRenderer& scene,
                   game::LevelRectPictureWidget& board) {
                 game::LevelTouchScale* zoom = board.TouchScale();
                 const engine::Rect upper =
                     engine::RectTransform::Of(board._pictureOrigin->GetGameObject()->Parent())->WorldRect();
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
               });
}
BENCHMARK(BM_PlayScreenFrameWhileZooming)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(120);

// The real play screen (the returning player's level, both pictures) drawn whole, against a warm
// memcpy of the frame's pixels in the same process: goal 3 times at most ("ratio_to_memcpy").
// A copy straight after a draw pays for the cache lines the draw took, which flatters the draw,
// so each frame is followed by copies back to back, the first untimed, the rest the yardstick.
void BM_DrawRealPlayScreenFrame(benchmark::State& state) {
  OnPlayScreen(state, false,
               [&](engine::Engine& engine, engine::Renderer& renderer, engine::SceneRenderer& scene,
                   game::LevelRectPictureWidget&) {
                 for (int frame = 0; frame < 120; ++frame) {  // the enter animation and the first pop-ups settle
                   engine.Step(1.0f / 60);
                   scene.DrawFrame();
                 }
                 const std::size_t bytes = static_cast<std::size_t>(renderer.Width()) * renderer.Height() * 4;
                 std::vector<uint8_t> from(bytes, 1), to(bytes, 0);
                 constexpr int kTimedCopies = 3;
                 double drawn = 0, copied = 0;
                 using Clock = std::chrono::steady_clock;
                 auto ms = [](Clock::time_point since) {
                   return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
                 };
                 for (auto _ : state) {
                   renderer.Invalidate();
                   const auto start = Clock::now();
                   scene.DrawFrame();
                   drawn += ms(start);
                   state.PauseTiming();
                   from[static_cast<std::size_t>(state.iterations()) % bytes] ^= 1;
                   std::memcpy(to.data(), from.data(), bytes);  // warms the buffers
                   benchmark::DoNotOptimize(to.data());
                   const auto copyStart = Clock::now();
                   for (int copy = 0; copy < kTimedCopies; ++copy) {
                     std::memcpy(to.data(), from.data(), bytes);
                     benchmark::ClobberMemory();
                   }
                   copied += ms(copyStart) / kTimedCopies;
                   state.ResumeTiming();
                 }
                 const double n = static_cast<double>(state.iterations());
                 state.counters["frame_ms"] = drawn / n;
                 state.counters["memcpy_ms"] = copied / n;
                 state.counters["ratio_to_memcpy"] = copied > 0 ? drawn / copied : 0;
                 state.counters["graphics"] = scene.GraphicsDrawnLastFrame();
               });
}
BENCHMARK(BM_DrawRealPlayScreenFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
