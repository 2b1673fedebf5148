// A frame of the play screen while zooming, headless: the first start's level with its board
// built, then per frame one pinch step on the upper picture (both pictures scaled and moved,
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
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/ViewMgr.h"
#include "game/play/LevelTouchScale.h"
#include "game/play/PictureBase.h"
#include "game/play/views/LevelView.h"
#include "game/play/widgets/LevelRectPictureWidget.h"
#include "game/startup/GameScene.h"

namespace {

game::LevelRectPictureWidget* BuiltBoard() {
  if (!game::ViewMgr::InstanceExists()) return nullptr;
  game::LevelView* view = game::ViewMgr::Instance()->GetView<game::LevelView>();
  if (!view || !view->IsActived() || engine::FindObject("SplashCanvas")) return nullptr;
  game::LevelRectPictureWidget* board = view->Board();
  return board && !board->MixDiffDict().empty() ? board : nullptr;
}

void BM_PlayScreenFrameWhileZooming(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::Log::SetStderrEnabled(false);
  const auto data = std::filesystem::temp_directory_path() / ("spotdiff-bench-zoom-" + std::to_string(getpid()));
  engine::ResetRegistry::ResetAll();
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  engine::Paths::SetPersistentDataPath(data);
  engine::Preferences::Instance().Reset(data);
  {
    engine::Engine engine;
    engine::DeviceInfo::Instance().SetScreenSize(1080, 1920);
    auto renderer = engine::Renderer::Create({});
    engine::SceneRenderer scene(*renderer);
    game::GameScene::Register();
    engine.Scenes().LoadScene(game::GameScene::kFirstScene);
    game::LevelRectPictureWidget* board = nullptr;
    for (int frame = 0; frame < 2000 && !(board = BuiltBoard()); ++frame) {
      engine.DrainWorkers();
      engine.Step(1.0f / 60);
    }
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
BENCHMARK(BM_PlayScreenFrameWhileZooming)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
