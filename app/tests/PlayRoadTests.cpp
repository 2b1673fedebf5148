// The level road from the home screen with real taps: play, find every difference and win;
// miss until the lives run out; buy a hint with coins.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "engine/input/InputInjector.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "engine/testing/TempDir.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/foundation/ViewMgr.h"
#include "game/play/LevelManager.h"
#include "game/play/views/ADLoadingView.h"
#include "game/play/views/LevelView.h"
#include "game/play/views/LevelWarnView.h"
#include "game/play/views/SuccessView.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/MainView.h"
#include "game/startup/GameScene.h"
#include "platform/adnetwork/TestAdNetwork.h"

#include "game/tests/GameRunFixture.h"

using namespace engine;

namespace {

// The tests drive the game through injected taps and read the outcome from the views, LevelManager
// and UserInfoManager. Apart from the play button, tap positions come from the live scene's
// rectangles, so the level has to be open before any helper that looks up a picture is called.
class PlayRoadTest : public game::testing::GameRunTest {
 protected:

  // Starts the game as a returning player on main level 3 (a packaged picture) and waits for the home screen.
  void StartAtHome(std::map<std::string, std::string> remote) {
    // emplace leaves a key that is already present alone, so a value passed in by a test wins over
    // these defaults. The map is handed over before the game starts, so the values are already
    // there during startup.
    remote.emplace("level_interstitial", "10");
    remote.emplace("interstitial_cold_time", "120");
    remote.emplace("level_end_success_num", "100");
    remote.emplace("events_open", "30");
    mavo::sdk::framework::LegacySDKProxy::SetRemoteValues(remote);
    StartReturning(3);
    // Set after the start, so the balance is 30 whatever the start left; the hint test counts down
    // from it.
    game::UserInfoManager::Instance().Data().SetPlayerGold(30, false);
  }
  void OpenLevel() {
    InputInjector::Tap({540, 630});  // the home screen's play button
    // The view alone is not enough: the taps that follow need the difference objects, so this also
    // waits for the first one under Picture2. Until gives a negative number when the frames run
    // out.
    ASSERT_GE(Until([&] { return Views()->IsViewShow<game::LevelView>() && FindObject(Area(2, 1)); }, 60), 0);
  }
  // The condition never holds, so Until steps through all n frames; its result is of no interest
  // here.
  void Frames(int n) { Until([] { return false; }, n); }
  // Area(1, 3) ends in Picture1/Origin/Diffs/Diff3/Patch and Area(2, 3) in
  // Picture2/Mix/Diffs/Diff3/Patch. Difference ids start at 1.
  static std::string Area(int half, int id) {
    return "UIRoot/FixedRoot/LevelView/SafeArea/Pictures/Boards/Board/Content/ScaleParent/Picture" + std::to_string(half) + (half == 1 ? "/Origin" : "/Mix") + "/Diffs/Diff" +
           std::to_string(id) + "/Patch";
  }
  static Vector2 CentreOf(const std::string& path) {
    GameObject* object = FindObject(path);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value; the path in the message tells which lookup failed.
    EXPECT_NE(object, nullptr) << path;
    if (!object) return {};
    const Rect rect = object->GetComponent<RectTransform>()->WorldRect();
    return {rect.x + rect.width / 2, rect.y + rect.height / 2};
  }
  // A point of the upper picture away from every difference.
  static Vector2 MissPoint() {
    const Rect picture = FindObject("UIRoot/FixedRoot/LevelView/SafeArea/Pictures/Boards/Board/Content/ScaleParent/Picture1")->GetComponent<RectTransform>()->WorldRect();
    game::LevelManager& manager = game::LevelManager::Instance();
    // Nine candidates as fractions of the picture, from near its corners to the exact centre,
    // which is tried last. On a picture 1000 wide, 0.03 lies 30 in from the edge.
    for (float fx : {0.03f, 0.97f, 0.5f})
      for (float fy : {0.03f, 0.97f, 0.5f}) {
        const Vector2 p{picture.x + picture.width * fx, picture.y + picture.height * fy};
        bool inside = false;
        for (int id = 1; id <= manager.DiffNum(); ++id) {
          // A point must lie outside both the patch and its MinRect, borders included, for every
          // difference; otherwise the tap could count as a find.
          for (const std::string& part : {Area(1, id), Area(1, id) + "/MinRect"}) {
            const Rect r = FindObject(part)->GetComponent<RectTransform>()->WorldRect();
            inside = inside || (p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height);
          }
        }
        if (!inside) return p;
      }
    ADD_FAILURE() << "no free point on the picture";
    return {};
  }

};

TEST_F(PlayRoadTest, TappingEveryDifferenceWinsTheLevelAndOpensTheWinScreen) {
  StartAtHome({});
  OpenLevel();
  game::LevelManager& manager = game::LevelManager::Instance();
  const int diffs = manager.DiffNum();
  ASSERT_GT(diffs, 0);
  for (int id = 1; id <= diffs; ++id) {
    // Odd ids are tapped in Picture2 and even ids in Picture1: id 1 gives 1 % 2 + 1 = 2, id 2
    // gives 1.
    InputInjector::Tap(CentreOf(Area(id % 2 + 1, id)));  // either picture half finds it
    Frames(30);
    // Checked after each tap, so a tap that finds nothing, or counts twice, fails at its own id.
    EXPECT_EQ(manager.FindDiffNum(), id);
  }
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::SuccessView>(); }, 120), 0);
  EXPECT_FALSE(Views()->IsViewShow<game::LevelView>());
  // The player started on level 3, so one win makes it 4.
  EXPECT_EQ(game::UserInfoManager::Instance().Level(), 4);
}

TEST_F(PlayRoadTest, MissesWithLivesOnEndInTheOutOfLivesDialog) {
  // Three lives match the three misses below, which bring the count from 3 to 0.
  StartAtHome({{"level_remote_config", R"({"is_use_life":true,"level_life":3})"}});
  OpenLevel();
  for (int i = 0; i < 3; ++i) {
    InputInjector::Tap(MissPoint());
    Frames(10);
  }
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::LevelWarnView>(); }, 60), 0);
  EXPECT_EQ(game::LevelManager::Instance().GetLevelLife(), 0);
  // Confirms that the taps were real misses and no difference was found by accident.
  EXPECT_EQ(game::LevelManager::Instance().FindDiffNum(), 0);
}

TEST_F(PlayRoadTest, TheHintButtonSpendsTenCoinsAndShowsAHint) {
  StartAtHome({});
  OpenLevel();
  InputInjector::Tap(CentreOf("UIRoot/FixedRoot/LevelView/SafeArea/BottomBar/Hint/Button"));
  Frames(5);
  // 30 coins from StartAtHome less the price of 10.
  EXPECT_EQ(game::UserInfoManager::Instance().Gold(), 20);
  EXPECT_TRUE(game::LevelManager::Instance().IsShowTip);
  // Nothing has been found yet, so the hint points at the first difference.
  EXPECT_EQ(game::LevelManager::Instance().TipDiffID, 1);
}

TEST_F(PlayRoadTest, AHintWithoutCoinsIsPaidByWatchingATestAdToTheEnd) {
  auto& ads = platform::adnetwork::TestAdNetwork::Instance();
  // Set before the game starts, so that ads loaded from startup on already use these short times.
  ads.GetSettings().loadLatency = 0.2;
  ads.GetSettings().adDuration = 2;
  StartAtHome({});
  // Must follow StartAtHome, which sets 30. Five coins are below the price of 10, so the hint
  // button turns to the ad.
  game::UserInfoManager::Instance().Data().SetPlayerGold(5, false);
  OpenLevel();
  Frames(5);  // the price mark follows the balance when the screen shows
  // The rewarded unit's keeper has loaded it.
  ASSERT_GE(Until([] { return mavo::sdk::framework::LegacySDKProxy::IsRewardAdReady(); }, 300), 0);
  InputInjector::Tap(CentreOf("UIRoot/FixedRoot/LevelView/SafeArea/BottomBar/Hint/Button"));
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::ADLoadingView>(); }, 10), 0);
  ASSERT_GE(Until([&] { return ads.IsShowing(); }, 40), 0);  // the first poll, 0.5 s in
  EXPECT_EQ(ads.ShowingPlacement(), "main_hint");
  // At 60 frames a second this is 2.5 s, longer than the adDuration of 2 set above.
  Frames(150);  // watched to the end
  InputInjector::Tap(CentreOf("TestAdScreen/Card/CloseButton"));
  ASSERT_GE(Until([&] { return game::LevelManager::Instance().IsShowTip; }, 30), 0);
  EXPECT_EQ(game::LevelManager::Instance().TipDiffID, 1);
  // The balance is untouched: the ad paid for the hint.
  EXPECT_EQ(game::UserInfoManager::Instance().Gold(), 5);
  EXPECT_FALSE(Views()->IsViewShow<game::ADLoadingView>());
}

}  // namespace
