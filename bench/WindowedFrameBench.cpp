// CPU per frame, all threads, of the game in a real 1080x1920 window with the renderer it picks:
// the home screen with its animations (argument 0), a still play screen (1), and panning a
// zoomed picture (2), for a returning level-5 player. Each iteration steps one frame, draws and
// presents it. As in a real window, the pointer has entered the window and rests on the screen (a
// motion event through the window's queue before the measured frames, none during them). The
// second argument 1 paces the frames at 60 a second as the app's window loop does, so each frame
// starts with the caches others left cold: the figure a real window process shows. Beside each
// figure, "bare_cpu_ms_per_frame" is a window in the same process that only takes its events and
// keeps its frame, paced alike ("ratio_to_bare"). "unwalked_share" counts frames that stood without
// a walk of the UI. Needs a display big enough for the window at full size; without one it reports
// why and skips:
//   xvfb-run -s "-screen 0 1200x2200x24" build/bench/spotdiff_bench --benchmark_filter=Windowed
// Goals: 2 ms at home, 0.3 ms still, 4.2 ms panning; "peak_rss_mib" is the process's peak, so
// read it from a run of this benchmark alone.
#include <benchmark/benchmark.h>
#include <SDL2/SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <string>
#include <thread>

#include "bench/GameBench.h"
#include "engine/core/Engine.h"
#include "engine/device/DeviceInfo.h"
#include "engine/input/Input.h"
#include "engine/input/InputInjector.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/WindowEvents.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/foundation/ViewMgr.h"
#include "game/play/LevelTouchScale.h"
#include "game/play/PictureBase.h"
#include "game/play/views/LevelView.h"
#include "game/play/widgets/LevelRectPictureWidget.h"
#include "game/progression/views/MainView.h"
#include "game/startup/GameScene.h"
#include "game/tests/ReturningPlayer.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double PeakRssMib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

game::LevelRectPictureWidget* BuiltBoard() {
  if (!game::ViewMgr::InstanceExists()) return nullptr;
  game::LevelView* view = game::ViewMgr::Instance()->GetView<game::LevelView>();
  if (!view || !view->IsActived() || engine::FindObject("SplashCanvas")) return nullptr;
  game::LevelRectPictureWidget* board = view->Board();
  return board && !board->MixDiffDict().empty() ? board : nullptr;
}

void BM_WindowedFrame(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no display: run under Xvfb");
    return;
  }
  const auto data = bench::StartGameRun("window");
  setenv("SDL_VIDEODRIVER", "x11", 1);
  game::FirebaseConst::SetCDNRoot(std::string("file://") + SPOTDIFF_SAMPLE_CONTENT_DIR);  // the level is downloaded
  {
    engine::Engine engine;
    engine::DeviceInfo::Instance().SetScreenSize(1080, 1920);
    auto renderer = engine::Renderer::Create({engine::RenderTarget::Window});
    if (!renderer) {
      state.SkipWithError("cannot open a window");
    } else {
      engine::SceneRenderer scene(*renderer);
      // Drawn from the engine's frame as the app does, so the layout pass runs once a frame.
      scene.Attach(engine);
      game::testing::SeedReturningPlayer(engine, 5);
      game::GameScene::Register();
      engine.Scenes().LoadScene(game::GameScene::kFirstScene);
      auto frame = [&] {
        engine::PumpWindowEvents(*renderer);
        engine.Step(1.0f / 60);
      };
      auto home = [] {
        return game::ViewMgr::InstanceExists() && game::ViewMgr::Instance()->IsViewShow<game::MainView>() &&
               !engine::FindObject("SplashCanvas");
      };
      auto stepUntil = [&](const std::function<bool()>& done, int limit) {
        engine.SetLockstep(true);
        for (int i = 0; i < limit && !done(); ++i) frame();
        engine.SetLockstep(false);
        return done();
      };
      const int mode = static_cast<int>(state.range(0));
      const bool paced = state.range(1) != 0;
      game::LevelTouchScale* zoom = nullptr;
      engine::Vector2 point;
      std::string error;
      if (!stepUntil(home, 2000)) {
        error = "the home screen did not show";
      } else {
        stepUntil([] { return false; }, 2);
        if (mode != 0) {
          engine::InputInjector::Tap({540, 630});
          game::LevelRectPictureWidget* board = nullptr;
          stepUntil([&] { return (board = BuiltBoard()) != nullptr; }, 2000);
          // The opening animation, then the level start's own work (its events and saves land on the
          // workers and the database thread over the first seconds): a still frame is measured after it.
          stepUntil([] { return false; }, 600);
          zoom = board ? board->TouchScale() : nullptr;
          if (!zoom) error = "the play screen's board was not built";
          if (zoom && mode == 2) {
            const engine::Rect upper =
                engine::RectTransform::Of(board->_pictureOrigin->GetGameObject()->Parent())->WorldRect();
            point = {upper.x + upper.width * 0.5f, upper.y + upper.height * 0.5f};
            zoom->ZoomAt(point, 2.0f, {0, 0});
            stepUntil([] { return false; }, 10);
          }
        }
      }
      if (error.empty()) {
        // The pointer enters the window and comes to rest over the middle of the screen.
        const engine::Rect viewport = renderer->ScreenViewportInWindow();
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.x = static_cast<Sint32>(viewport.x + viewport.width * 0.5f);
        motion.motion.y = static_cast<Sint32>(viewport.y + viewport.height * 0.5f);
        SDL_PushEvent(&motion);
        stepUntil([] { return false; }, 10);
        if (!engine::Input::MousePresent()) error = "the pointer did not reach the game";
      }
      if (!error.empty()) {
        state.SkipWithError(error.c_str());
      } else {
        const uint64_t redrawnBefore = renderer->Stats().framesRedrawn;
        const uint64_t partialBefore = renderer->Stats().framesPartial;
        const uint64_t keptBefore = scene.FramesKeptUnchanged();
        const double cpuStart = CpuSeconds();
        int64_t frames = 0;
        using Clock = std::chrono::steady_clock;
        auto next = Clock::now();
        for (auto _ : state) {
          // A window waits for its next frame between frames, so each one starts with colder caches.
          if (paced) {
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
          }
          // Panning sweeps 40 frames one way and back, 12 pixels a frame.
          if (mode == 2) zoom->PanBy({(frames / 40) % 2 == 0 ? 12.0f : -12.0f, (frames / 40) % 2 == 0 ? 6.0f : -6.0f});
          frame();
          ++frames;
        }
        const double cpu = CpuSeconds() - cpuStart;
        state.counters["cpu_ms_per_frame"] = frames ? cpu * 1000 / static_cast<double>(frames) : 0;
        // The bare reference, in the same process with the same threads alive and paced alike: a
        // window that takes its events and shows the frame it has, with no engine frame.
        const double bareStart = CpuSeconds();
        next = Clock::now();
        for (int64_t i = 0; i < frames; ++i) {
          if (paced) {
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
          }
          engine::PumpWindowEvents(*renderer);
          renderer->KeepFrame();
        }
        const double bare = CpuSeconds() - bareStart;
        state.counters["bare_cpu_ms_per_frame"] = frames ? bare * 1000 / static_cast<double>(frames) : 0;
        state.counters["ratio_to_bare"] = bare > 0 ? cpu / bare : 0;
        state.counters["redrawn_share"] =
            frames ? static_cast<double>(renderer->Stats().framesRedrawn - redrawnBefore) / static_cast<double>(frames) : 0;
        state.counters["partial_share"] =
            frames ? static_cast<double>(renderer->Stats().framesPartial - partialBefore) / static_cast<double>(frames) : 0;
        state.counters["unwalked_share"] =
            frames ? static_cast<double>(scene.FramesKeptUnchanged() - keptBefore) / static_cast<double>(frames) : 0;
        state.counters["peak_rss_mib"] = PeakRssMib();
        // Below 1920 the display was too small for the window at full size: the screen was scaled into it.
        state.counters["window_height"] = renderer->ScreenViewportInWindow().height;
        state.counters["scaled_copies"] = renderer->Stats().scaledCopies;
        state.counters["draw_calls"] = renderer->Stats().drawCalls;
      }
      engine.Quit();
    }
  }
  game::FirebaseConst::SetCDNRoot("");
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_WindowedFrame)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(240);

}  // namespace
