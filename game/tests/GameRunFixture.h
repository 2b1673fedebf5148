#pragma once
// The real game, headless, on the offscreen renderer with a scratch data folder and a 1080×1920
// screen. Frames are 1/60 s in lockstep, as the app's headless runs: each waits for the work
// (decodes, local reads and transfers) the earlier frames started and wait on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "engine/assets/AssetCatalogue.h"
#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "engine/testing/TempDir.h"
#include "game/catalogue/LevelData.h"
#include "game/foundation/ViewMgr.h"
#include "game/play/LevelManager.h"
#include "game/play/views/LevelView.h"
#include "game/play/widgets/LevelRectPictureWidget.h"
#include "game/progression/views/MainView.h"
#include "game/startup/GameScene.h"
#include "game/tests/ReturningPlayer.h"

namespace game::testing {

class GameRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::ResetRegistry::ResetAll();
    engine::Paths::SetPersistentDataPath(data.Path());
    engine::Preferences::Instance().Reset(data.Path());
    engine::DeviceInfo::Instance().SetScreenSize(1080, 1920);
    engine.SetLockstep(true);
    renderer = engine::Renderer::Create({});
    ASSERT_NE(renderer, nullptr);
    scene = std::make_unique<engine::SceneRenderer>(*renderer);
  }
  // The catalogue goes while the engine still runs: a screen still waiting for an asset (the rate
  // dialog's kit data) is released instead of outliving the run.
  void TearDown() override {
    engine.Settle();
    engine::AssetCatalogue::ResetDefault();
  }

  // Loads the game's first scene, as the app does.
  void StartGame() {
    game::GameScene::Register();
    ASSERT_TRUE(engine.Scenes().LoadScene(game::GameScene::kFirstScene));
  }
  // A returning player: the player record holds `level` before the game starts, so the splash
  // opens the home screen (a first-level player is taken into the first level's lesson instead).
  void StartReturning(int level = 2) {
    SeedReturningPlayer(engine, level);
    StartGame();
    ASSERT_GE(Until([&] { return HomeShown(); }), 0) << "a returning player starts on the home screen";
    engine.Step(1.0f / 60);
  }
  // Frames until `done`: the frame count, or -1 when it never came.
  int Until(const std::function<bool()>& done, int frames = 600) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return i;
      engine.Step(1.0f / 60);
    }
    return done() ? frames : -1;
  }
  // An input script with one tap per difference of the board being played, alternating the
  // pictures, at the screen point of its LevelData position as the board shows it now.
  static std::string DiffTapScript(const game::LevelData& data, int firstWait = 30, int gap = 20) {
    game::LevelRectPictureWidget* board = game::LevelManager::Instance().View->Board();
    std::ostringstream script;
    script << "units screen\nwait " << firstWait << "\n";
    for (int n = 1; n <= data.GetDiffCount(); ++n) {
      const engine::Vector2 p = board->PictureToScreen(n % 2, data.DiffPos[static_cast<std::size_t>(n - 1)]);
      script << "tap " << p.x << " " << p.y << "\nwait " << gap << "\n";
    }
    return script.str();
  }
  static game::ViewMgr* Views() { return game::ViewMgr::InstanceExists() ? game::ViewMgr::Instance() : nullptr; }
  bool HomeShown() { return Views() && Views()->IsViewShow<game::MainView>() && !engine::FindObject("SplashCanvas"); }

  engine::TempDir data{"game-run"};
  engine::Engine engine;
  std::unique_ptr<engine::Renderer> renderer;
  std::unique_ptr<engine::SceneRenderer> scene;
};

}  // namespace game::testing
