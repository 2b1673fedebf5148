// A cold start of the real game, headless: the first scene, the splash, the home screen,
// and the play button, drawn with the offscreen renderer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/device/DeviceInfo.h"
#include "engine/input/InputInjector.h"
#include "engine/media/Texture.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "engine/testing/TempDir.h"
#include "game/startup/GameMgr.h"
#include "game/startup/GameScene.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/ViewMgr.h"
#include "game/play/views/LevelView.h"
#include "game/play/views/QuitLevelView.h"
#include "game/progression/views/MainView.h"

#include "game/tests/GameRunFixture.h"

using namespace engine;

namespace {

class GameStartTest : public game::testing::GameRunTest {
 protected:

  bool TutorialShown() { return Views() && Views()->IsViewShow<game::LevelView>() && !FindObject("SplashCanvas"); }
  Color PixelAt(const Texture& shot, int x, int y) { return shot.GetPixel(x, shot.Height() - 1 - y); }

};

// A first start opens the tutorial level with its packaged picture, and the first level is
// played to its end: the back key does nothing there.
TEST_F(GameStartTest, AFirstStartShowsTheTutorialPictureAndItsBackKeyDoesNothing) {
  StartGame();
  ASSERT_GE(Until([&] { return TutorialShown(); }), 0);
  // The pictures decode on workers; the slots say "Loading" until they arrive.
  ASSERT_GE(Until([&] { return !FindObject("UIRoot/FixedRoot/LevelView/SafeArea/Pictures/Boards/Board/Content/ScaleParent/Picture1/Loading"); }, 30), 0);
  scene->DrawFrame();
  auto level = renderer->Screenshot();
  ASSERT_NE(level, nullptr);
  Color grass = PixelAt(*level, 66, 1100);  // the upper picture's meadow, drawn from the level's bundle
  EXPECT_GT(grass.g, 0.5f);
  EXPECT_GT(grass.g, grass.r);
  EXPECT_GT(grass.g, grass.b);

  InputInjector::Back();
  Until([] { return false; }, 30);
  EXPECT_TRUE(Views()->IsViewShow<game::LevelView>());
  EXPECT_FALSE(Views()->IsViewShow<game::MainView>());
  EXPECT_FALSE(Views()->IsViewShow<game::QuitLevelView>());
}

// A returning player starts on the home screen, drawn with its play button and sky.
TEST_F(GameStartTest, AReturningPlayersStartShowsTheHomeScreen) {
  StartReturning(2);
  EXPECT_TRUE(game::GameMgr::IsSDKInited);
  scene->DrawFrame();
  auto shot = renderer->Screenshot();
  ASSERT_NE(shot, nullptr);
  Color play = PixelAt(*shot, 540, 560);  // the play button's face, below its label
  EXPECT_NEAR(play.g, 0xC4 / 255.0f, 0.03f);
  EXPECT_NEAR(play.r, 0x43 / 255.0f, 0.03f);
  Color top = PixelAt(*shot, 20, 1900);  // the background screen's sky at the top
  EXPECT_GT(top.b, 0.95f);
  EXPECT_LT(top.r, 0.65f);
}

// The play button starts the player's level with its picture; the back key then asks whether to quit.
TEST_F(GameStartTest, ATapOnPlayOpensThePlayScreenWithTheLevelPictureAndBackAsksToQuit) {
  StartReturning(2);
  InputInjector::Tap({540, 630});
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::LevelView>(); }, 90), 0);  // after the 0.5 s enter sequence
  EXPECT_FALSE(Views()->IsViewShow<game::MainView>());
  ASSERT_GE(Until([&] { return !FindObject("UIRoot/FixedRoot/LevelView/SafeArea/Pictures/Boards/Board/Content/ScaleParent/Picture1/Loading"); }, 30), 0);
  scene->DrawFrame();
  auto level = renderer->Screenshot();
  ASSERT_NE(level, nullptr);
  Color grass = PixelAt(*level, 66, 1100);
  EXPECT_GT(grass.g, 0.5f);
  EXPECT_GT(grass.g, grass.r);

  Until([] { return false; }, 30);  // the enter animation has ended
  InputInjector::Back();
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::QuitLevelView>(); }, 30), 0);
}

}  // namespace
