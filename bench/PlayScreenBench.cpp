// One frame of the play screen while finds animate (markers flying, petals filling, effects),
// headless (argument 0: the frame stepped, nothing drawn) and drawn offscreen (argument 1).
// The budget is a 60 Hz frame: 16.6 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "engine/input/InputInjector.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "bench/GameBench.h"
#include "game/foundation/ViewMgr.h"
#include "game/play/LevelManager.h"
#include "game/play/PictureDiff.h"
#include "game/play/views/LevelView.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/MainView.h"
#include "game/startup/GameScene.h"
#include "game/tests/ReturningPlayer.h"

namespace {

using bench::StepUntil;

// Starts the game as a returning player, steps it to the home screen, taps into a level and then
// times frames while new find animations keep starting. The player is seeded before the first
// scene loads, so that start-up finds the data in place. A screen that does not appear in time
// skips the run with an error before timing begins. The engine and renderers live in an inner
// block, so they are destroyed before the data folder is deleted.
void BM_PlayScreenFrameDuringFinds(benchmark::State& state) {
  const auto data = bench::StartGameRun("play");
  {
    engine::Engine engine;
    engine::DeviceInfo::Instance().SetScreenSize(1080, 1920);
    auto renderer = engine::Renderer::Create({});
    engine::SceneRenderer scene(*renderer);
    game::testing::SeedReturningPlayer(engine, 3);
    game::GameScene::Register();
    engine.Scenes().LoadScene(game::GameScene::kFirstScene);
    // Gives null until the manager exists, which is why home tests it before asking about a view.
    auto views = [] { return game::ViewMgr::InstanceExists() ? game::ViewMgr::Instance() : nullptr; };
    auto home = [&] { return views() && views()->IsViewShow<game::MainView>() && !engine::FindObject("SplashCanvas"); };
    if (!StepUntil(engine, home, 2000)) {
      state.SkipWithError("the home screen did not show");
      return;
    }
    engine::InputInjector::Tap({540, 630});
    const std::string area = "UIRoot/FixedRoot/LevelView/SafeArea/Pictures/Boards/Board/Content/ScaleParent/Picture1/Origin/Diffs/Diff";
    if (!StepUntil(engine, [&] { return engine::FindObject(area + "1") != nullptr; }, 300)) {
      state.SkipWithError("the play screen did not open");
      return;
    }
    // The condition never holds, so the full limit of 30 is used up and the newly opened screen
    // runs on before timing.
    StepUntil(engine, [] { return false; }, 30);
    game::LevelView* view = views()->GetView<game::LevelView>();
    const int diffs = game::LevelManager::Instance().DiffNum();
    const bool draw = state.range(0) != 0;
    // Counts timed frames and picks the find: with 5 differences, frame 0 plays Diff1 with index
    // 0, frame 40 plays Diff5 with index 4, and frame 50 returns to Diff1.
    int frame = 0;
    for (auto _ : state) {
      // A new find every 10 frames keeps several markers and petal fills in flight.
      if (frame % 10 == 0)
        if (auto* diff = engine::FindObject(area + std::to_string(frame / 10 % diffs + 1))->GetComponent<game::PictureDiff>())
          engine::Forget(view->PlayFindDiffAnim(*diff, frame / 10 % diffs, false, {}));
      // The animations started above are not awaited, so finds begun on earlier frames overlap as
      // the frames advance.
      engine.Step(1.0f / 60);
      if (draw) scene.DrawFrame();
      ++frame;
    }
    state.counters["budget_ms"] = 16.6;
    engine.Quit();
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_PlayScreenFrameDuringFinds)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
