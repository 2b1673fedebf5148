// A whole downloaded level played by an input script, headless in lockstep as `spotdiff
// --headless --input` plays it: a returning player at level 5 (the first level whose picture is
// downloaded) taps play on the home screen, and a script taps every difference 10 frames after the
// play screen shows, 20 frames apart, until the win screen. The wall time includes the waits for
// the work the frames wait on (the picture's download and decodes). Reports the frames it took.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "bench/GameBench.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/device/DeviceInfo.h"
#include "engine/input/InputInjector.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/catalogue/LevelData.h"
#include "game/foundation/ViewMgr.h"
#include "game/play/LevelManager.h"
#include "game/play/views/LevelView.h"
#include "game/play/views/SuccessView.h"
#include "game/play/widgets/LevelRectPictureWidget.h"
#include "game/progression/views/MainView.h"
#include "game/startup/GameScene.h"
#include "game/tests/ReturningPlayer.h"

namespace {

using bench::StepUntil;

game::ViewMgr* Views() { return game::ViewMgr::InstanceExists() ? game::ViewMgr::Instance() : nullptr; }

// One tap per difference at its screen point on the board as it shows now, alternating the pictures.
std::string TapScript(const game::LevelData& data) {
  game::LevelRectPictureWidget* board = game::LevelManager::Instance().View->Board();
  std::ostringstream script;
  script << "units screen\nwait 10\n";
  for (int n = 1; n <= data.GetDiffCount(); ++n) {
    const engine::Vector2 p = board->PictureToScreen(n % 2, data.DiffPos[static_cast<std::size_t>(n - 1)]);
    script << "tap " << p.x << " " << p.y << "\nwait 20\n";
  }
  return script.str();
}

void BM_DownloadedLevelPlayedByScript(benchmark::State& state) {
  const auto data = bench::StartGameRun("scripted");
  int frames = 0;
  for (auto _ : state) {
    bench::ResetProcessState(data);
    engine::Random::SetRunSeed(5);
    game::FirebaseConst::SetCDNRoot(std::string("file://") + SPOTDIFF_SAMPLE_CONTENT_DIR);
    engine::Engine engine;
    engine::DeviceInfo::Instance().SetScreenSize(1080, 1920);
    auto renderer = engine::Renderer::Create({});
    engine::SceneRenderer scene(*renderer);
    game::testing::SeedReturningPlayer(engine, 5);
    game::GameScene::Register();
    engine.Scenes().LoadScene(game::GameScene::kFirstScene);
    frames = 0;
    auto counted = [&](const std::function<bool()>& done) {
      return StepUntil(engine, [&] {
        ++frames;
        return done();
      });
    };
    if (!counted([] { return Views() && Views()->IsViewShow<game::MainView>() && !engine::FindObject("SplashCanvas"); })) {
      state.SkipWithError("the home screen did not show");
      break;
    }
    engine.RunFrames(2, 1.0f / 60);
    frames += 2;
    engine::InputInjector::Tap({540, 630});  // its play button
    std::optional<game::LevelData> level;
    if (!counted([&] {
          if (!Views()->IsViewShow<game::LevelView>() || !game::LevelManager::Instance().View) return false;
          level = game::LevelManager::Instance().GetLevelData();
          return level.has_value();
        })) {
      state.SkipWithError("the play screen did not show");
      break;
    }
    engine::InputScriptParse parsed = engine::InputScript::Parse(TapScript(*level));
    auto player = engine::InputScriptPlayer::Play(std::move(*parsed.script));
    if (!counted([&] { return Views()->IsViewShow<game::SuccessView>(); })) {
      state.SkipWithError("the level was not won");
      break;
    }
    scene.DrawFrame();
    engine.Quit();
  }
  game::FirebaseConst::SetCDNRoot("");
  state.counters["frames"] = frames;
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_DownloadedLevelPlayedByScript)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
