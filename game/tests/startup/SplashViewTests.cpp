/*
 * Runs the splash screen frame by frame against a real screen manager and checks the bar, the
 * screens that open and the crash reports left behind. The fixture builds the scene but starts
 * neither thing the splash waits for: a test sets GameMgr::IsSDKInited for the framework and calls
 * InitViewMgr for the screens, when it wants them. FramesUntil then counts frames up to a
 * condition, so timing is measured in frames of 1/60 s and not in real time. The player level
 * picks the path: 1 leads to the tutorial level, 2 to the home screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Paths.h"
#include "engine/testing/TempDir.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/loader/LayoutLoader.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/startup/GameMgr.h"
#include "game/startup/GameViewRegistry.h"
#include "game/foundation/ViewMgr.h"
#include "game/integration/Analytics.h"
#include "game/play/views/LevelView.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/BackgroundView.h"
#include "game/progression/views/MainView.h"
#include "platform/crashlytics/Crashlytics.h"
#include "game/startup/GameMgr.h"
#include "game/startup/SplashView.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

using platform::firebase::Crashlytics;

// The real screens and layouts, a screen manager not started yet, and a bare splash: a bar and its text.
class SplashViewTest : public testing::FoundationTest {
 protected:
  // Level 2 makes the home screen the goal; the tutorial tests set level 1 before their first
  // frame. The slider and text refs are set by hand because no layout file builds this splash.
  void SetUp() override {
    FoundationTest::SetUp();
    FirebaseExtension::Enable();
    GameViewRegistry::RegisterGameViews();
    UserInfoManager::Instance().Data().SetPlayerLevel(2, false);

    engine::GameObject* root = engine::GameObject::Create("UIRoot");
    root->AddComponent<engine::Canvas>();
    views = root->AddComponent<ViewMgr>();

    engine::GameObject* canvas = engine::GameObject::Create("SplashCanvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* object = engine::GameObject::Create("SplashView", canvas);
    slider = object->AddComponent<engine::Slider>();
    text = engine::GameObject::Create("SliderValue", object)->AddComponent<engine::Text>();
    splash = object->AddComponent<SplashView>();
    splash->_loadingSlider = engine::Ref<engine::Slider>(slider);
    splash->_sliderValue = engine::Ref<engine::Text>(text);
  }
  void TearDown() override {
    engine::Paths::SetStreamingAssetsPath({});
    FoundationTest::TearDown();
  }

  // One frame of 1/60 s; worker loads land within it.
  void Frame() {
    // Draining first lets the step of the same frame see a finished load, so frame counts do not
    // depend on thread timing.
    engine.DrainWorkers();
    engine.Step(1.0f / 60);
  }
  // Returns the 1-based number of the frame after which done() held, or -1 when the limit runs
  // out, hence the callers' checks against 0. The condition is tested after a frame, so one frame
  // runs even if it already holds.
  int FramesUntil(const std::function<bool()>& done, int limit = 300) {
    for (int i = 1; i <= limit; ++i) {
      Frame();
      if (done()) return i;
    }
    return -1;
  }
  bool SplashGone() const { return !engine::FindObject("SplashCanvas"); }
  std::vector<std::string> Reports() const {
    std::vector<std::string> messages;
    for (const auto& report : Crashlytics::Instance().DeliveredReports()) messages.push_back(report.message);
    return messages;
  }

  ViewMgr* views = nullptr;
  engine::Slider* slider = nullptr;
  engine::Text* text = nullptr;
  SplashView* splash = nullptr;
};

TEST_F(SplashViewTest, TheBarShowsTwoPercentOnItsFirstFrameAndHoldsAtEightyWhileTheFrameworkIsNotReady) {
  Frame();
  EXPECT_EQ(text->text, "2%");
  EXPECT_FLOAT_EQ(slider->Value(), 0.02f);
  std::vector<std::string> shown;
  // At the first frame's step of 0.02, the bar needs 40 frames to reach 0.8; 81 in total leave
  // plenty in which to overshoot or fall back to 0%.
  for (int i = 0; i < 80; ++i) {
    Frame();
    shown.push_back(text->text);
  }
  EXPECT_FLOAT_EQ(slider->Value(), 0.8f);
  EXPECT_EQ(text->text, "80%");
  for (const auto& t : shown) EXPECT_NE(t, "0%");
  EXPECT_FALSE(views->IsViewShow<BackgroundView>());
}

TEST_F(SplashViewTest, TheBackgroundOpensOnlyOnceTheFrameworkIsReadyAndTheScreensArePreCreated) {
  for (int i = 0; i < 60; ++i) Frame();
  GameMgr::IsSDKInited = true;
  for (int i = 0; i < 60; ++i) Frame();
  // The framework flag lifts the target from 0.8 to 0.9; the rest waits for InitViewMgr, which has
  // not been called yet.
  EXPECT_FLOAT_EQ(splash->TargetValue(), 0.9f);
  EXPECT_FLOAT_EQ(slider->Value(), 0.9f);
  EXPECT_FALSE(views->IsViewShow<BackgroundView>()) << "opened before the pre-creation finished";

  views->InitViewMgr();
  ASSERT_GT(FramesUntil([&] { return views->IsCacheFinish(); }), 0);
  // A limit of 10 frames instead of 300 makes a late opening fail: the background must follow
  // closely on the end of pre-creation, and the home screen on the background.
  ASSERT_GT(FramesUntil([&] { return views->IsViewShow<BackgroundView>(); }, 10), 0);
  ASSERT_GT(FramesUntil([&] { return views->IsViewShow<MainView>() && SplashGone(); }, 10), 0);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(SplashViewTest, WithBothFlagsAtOnceTheBarStillRunsFiftyFramesBeforeTheBackground) {
  GameMgr::IsSDKInited = true;
  views->InitViewMgr();
  int opened = FramesUntil([&] { return views->IsViewShow<BackgroundView>(); });
  // A full bar at 0.02 a frame takes 1 / 0.02 = 50 frames; the upper bound leaves three more for
  // the opening itself.
  EXPECT_GE(opened, 50);
  EXPECT_LE(opened, 53);
}

TEST_F(SplashViewTest, AFirstStartOpensTheTutorialLevelWithItsPicture) {
  Analytics::InitAnalytics();
  UserInfoManager::Instance().Data().SetPlayerLevel(1, false);
  GameMgr::IsSDKInited = true;
  views->InitViewMgr();
  ASSERT_GT(FramesUntil([&] { return views->IsViewShow<LevelView>() && SplashGone(); }), 0);
  EXPECT_FALSE(views->IsViewShow<MainView>());
  EXPECT_TRUE(Reports().empty());
  // The tutorial is main level 1: its start analytics follow the tutorial's own.
  EXPECT_EQ(Analytics::Events(), (std::vector<std::string>{"tutorial_begin", "level_start", "picture_start"}));
}

TEST_F(SplashViewTest, AFirstStartWhoseTutorialPictureDoesNotLoadGoesHomeAndReportsIt) {
  engine::TempDir empty{"no-packaged-pictures"};
  engine::Paths::SetStreamingAssetsPath(empty.Path());
  UserInfoManager::Instance().Data().SetPlayerLevel(1, false);
  GameMgr::IsSDKInited = true;
  views->InitViewMgr();
  ASSERT_GT(FramesUntil([&] { return views->IsViewShow<MainView>() && SplashGone(); }), 0);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_NE(Reports()[0].find("the tutorial picture"), std::string::npos) << Reports()[0];
}

// A splash must never wait for ever for a framework that never answers: it has a deadline.
TEST_F(SplashViewTest, PastItsDeadlineTheSplashReportsOnceAndOpensTheHomeScreen) {
  // This test does not set IsSDKInited, so the deadline has to end the wait: 3 s is 180 frames of
  // 1/60 s, well inside the limit of 400 below.
  SplashView::SetDeadlineSeconds(3.0f);
  views->InitViewMgr();
  ASSERT_GT(FramesUntil([&] { return views->IsCacheFinish(); }), 0);
  int frames = FramesUntil([&] { return SplashGone(); }, 400);
  ASSERT_GT(frames, 0);
  EXPECT_TRUE(views->IsViewShow<BackgroundView>());
  ASSERT_GT(FramesUntil([&] { return views->IsViewShow<MainView>(); }, 10) + 1, 0);
  EXPECT_TRUE(views->IsViewShow<MainView>());
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0], "Splash screen deadline passed while waiting for the framework (3 s)");
  // Another 300 frames are 5 s, longer than the deadline itself, so a timer that started again
  // would show up as a second report.
  for (int i = 0; i < 300; ++i) Frame();
  EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(SplashViewTest, AHomeScreenThatNeverComesStillEndsTheSplashAtItsDeadline) {
  SplashView::SetDeadlineSeconds(3.0f);
  // With this layout failing, the background still opens but the home screen cannot, which leaves
  // the splash in its last wait and gives the deadline report another wording.
  engine::AssetCatalogue::Default().FailKeysMatching("Views/MainView");
  GameMgr::IsSDKInited = true;
  views->InitViewMgr();
  ASSERT_GT(FramesUntil([&] { return views->IsViewShow<BackgroundView>(); }), 0);
  EXPECT_FALSE(SplashGone());
  ASSERT_GT(FramesUntil([&] { return SplashGone(); }, 400), 0);
  auto reports = Reports();
  // Counts the exact message instead of all reports, since the failed load may leave reports of
  // its own.
  EXPECT_EQ(std::count(reports.begin(), reports.end(),
                       "Splash screen deadline passed while opening the home screen (3 s)"),
            1);
  engine::AssetCatalogue::Default().ClearInjectedFailures();
}

}  // namespace
}  // namespace game
