// The win road from the home screen with real taps: a win that fills the chest opens the chest
// screen, claiming flies the coins home, and the win screen's next-level button starts the next level.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/InputInjector.h"
#include "engine/ui/Button.h"
#include "game/catalogue/views/UnlockSpecialView.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/catalogue/ChestConfig.h"
#include "game/play/LevelManager.h"
#include "game/play/views/ChestView.h"
#include "game/play/views/LevelView.h"
#include "game/play/views/SuccessView.h"
#include "game/progression/UserInfoManager.h"

#include "game/tests/GameRunFixture.h"

using namespace engine;

namespace {

// Plays one win from level 3 and follows its rewards through the chest, the special level's
// announcement and the win screen into level 4. StartAtHome seeds gold and chest progress so that
// this single win fills the chest, and the later checks depend on those numbers. The screens come
// in a fixed order, and each must close or become tappable before the next tap. Gold, chest
// progress and the chest id are read from shared state around the claim.
class WinRoadTest : public game::testing::GameRunTest {
 protected:
  void StartAtHome() {
    mavo::sdk::framework::LegacySDKProxy::SetRemoteValues(std::map<std::string, std::string>{
        {"level_interstitial", "10"}, {"interstitial_cold_time", "120"}, {"level_end_success_num", "100"},
        {"events_open", "30"}});
    StartReturning(3);
    game::UserData& data = game::UserInfoManager::Instance().Data();
    // Seeded after StartReturning, on the running game's user data. Starting from 30 makes the
    // chest's pay visible: 33 after the claim means 3 coins.
    data.SetPlayerGold(30, false);
    data.SetPlayerChestBonusFinishLevel(4, false);  // this win fills the chest
  }
  // A fatal gtest assertion needs a function returning void, so a missing object is recorded with
  // EXPECT and a default point is returned; the caller still taps there.
  static Vector2 CentreOf(const std::string& path) {
    GameObject* object = FindObject(path);
    EXPECT_NE(object, nullptr) << path;
    if (!object) return {};
    const Rect rect = object->GetComponent<RectTransform>()->WorldRect();
    return {rect.x + rect.width / 2, rect.y + rect.height / 2};
  }
  // Area(2, 1) ends in "Picture2/Mix/Diffs/Diff1/Patch", and Area(1, 1) in
  // "Picture1/Origin/Diffs/Diff1/Patch".
  static std::string Area(int half, int id) {
    return "UIRoot/FixedRoot/LevelView/SafeArea/Pictures/Boards/Board/Content/ScaleParent/Picture" + std::to_string(half) +
           (half == 1 ? "/Origin" : "/Mix") + "/Diffs/Diff" + std::to_string(id) + "/Patch";
  }
};

TEST_F(WinRoadTest, AWinThatFillsTheChestPaysItsCoinsAndLeadsToTheNextLevel) {
  StartAtHome();
  InputInjector::Tap({540, 630});  // the home screen's play button
  // The wait looks for a patch on the Mix picture, while the taps below go to the Origin one.
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::LevelView>() && FindObject(Area(2, 1)); }, 60), 0);
  game::LevelManager& level = game::LevelManager::Instance();
  for (int id = 1; id <= level.DiffNum(); ++id) {
    InputInjector::Tap(CentreOf(Area(1, id)));
    Until([] { return false; }, 30);
  }
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::SuccessView>(); }, 120), 0);

  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::ChestView>(); }, 120), 0);
  // The seeded 4 plus this win make 5. The count and the chest id hold until the claim, which sets
  // the count to 0 and moves the id from 1 to 2.
  EXPECT_EQ(game::UserInfoManager::chest_finish_level(), 5) << "owed until it is claimed";
  EXPECT_EQ(game::ChestConfig::CurChestID(), 1);
  const std::string claim = "UIRoot/PopRoot/ChestView/SafeArea/Content/Buttons/ClaimButton";
  // The claim button is tapped only once its group is fully opaque.
  ASSERT_GE(Until([&] { return Views()->GetView<game::ChestView>()->_btnCanvasGroup->alpha == 1; }, 120), 0);
  InputInjector::Tap(CentreOf(claim));
  // Two frames are enough for the coins to be booked: the gold is checked while the chest screen
  // may still be up, so the payment must not wait for the coins' flight.
  Until([] { return false; }, 2);
  EXPECT_EQ(game::UserInfoManager::Instance().Gold(), 33);
  EXPECT_EQ(game::UserInfoManager::chest_finish_level(), 0);
  EXPECT_EQ(game::ChestConfig::CurChestID(), 2);
  ASSERT_GE(Until([&] { return !Views()->IsViewShow<game::ChestView>(); }, 300), 0);
  // The chest's fragments pay for the first special level: its announcement comes next.
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::UnlockSpecialView>(); }, 120), 0);
  game::UnlockSpecialView* unlocked = Views()->GetView<game::UnlockSpecialView>();
  Until([] { return false; }, 60);
  // CentreOf takes a path, so the button's own path is passed and looked up again.
  InputInjector::Tap(CentreOf(unlocked->closeBtn->GetGameObject()->Path()));
  ASSERT_GE(Until([&] { return !Views()->IsViewShow<game::UnlockSpecialView>(); }, 120), 0);

  const std::string next = "UIRoot/FixedRoot/SuccessView/SafeArea/Next/MainButton";
  game::SuccessView* win = Views()->GetView<game::SuccessView>();
  // The win screen lies beneath the chest and the announcement, so its button is awaited only
  // after both have closed.
  ASSERT_GE(Until([&] { return win->btnMainLevel->IsInteractable(); }, 300), 0);
  InputInjector::Tap(CentreOf(next));
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::LevelView>() && !Views()->IsViewShow<game::SuccessView>(); }, 300), 0);
  // The reference taken during the first level still serves, as it is the shared instance, which
  // has moved from 3 to 4.
  EXPECT_EQ(level.Level(), 4);
}

}  // namespace
