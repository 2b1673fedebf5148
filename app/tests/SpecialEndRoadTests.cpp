// A special level played from the home screen with real taps: the collections entry, the special
// list, a level, every difference found, then the special end screen with its chest, declined,
// and the way back to the special list.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/InputInjector.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ListViewItem.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/catalogue/SpecialLocalData.h"
#include "game/catalogue/views/SpecialLevelItem.h"
#include "game/catalogue/views/SpecialLevelRow.h"
#include "game/catalogue/views/SpecialList.h"
#include "game/catalogue/views/SpecialView.h"
#include "game/collections/views/AtlasSystemView.h"
#include "game/play/LevelManager.h"
#include "game/play/views/LevelView.h"
#include "game/play/views/SpecialAtlasLevelEndView.h"
#include "game/play/views/SpecialChestView.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/MainView.h"

#include "game/tests/GameRunFixture.h"
#include "app/tests/CollectionsScreen.h"

using namespace engine;

namespace {

// Drives one special level from the home screen to its end screen and back, with taps aimed at the
// centres of on-screen rectangles. SetUp puts the remote values and the content root in place
// before StartReturning starts the game. After that the test alternates taps with Until, which
// runs frames until its condition holds and gives a negative result when they run out. Progress is
// read back from the shared SpecialLocalData, LevelManager and UserInfoManager instances.
class SpecialEndRoadTest : public game::testing::GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    mavo::sdk::framework::LegacySDKProxy::SetRemoteValues(std::map<std::string, std::string>{
        {"level_interstitial", "10"}, {"interstitial_cold_time", "120"}, {"level_end_success_num", "100"},
        {"events_open", "30"}});
    game::FirebaseConst::SetCDNRoot(std::string("file://") + SPOTDIFF_SAMPLE_CONTENT_DIR);
    StartReturning();
  }
  // A failed ASSERT leaves only this helper: a null object marks the test as failed, but the
  // caller still goes on to its next step.
  void TapOn(GameObject* object) {
    ASSERT_NE(object, nullptr);
    const Rect rect = object->GetComponent<RectTransform>()->WorldRect();
    InputInjector::Tap({rect.x + rect.width / 2, rect.y + rect.height / 2});
  }
  void TapOn(const std::string& path) { TapOn(FindObject(path)); }
  // Area(1, 3) ends in "Picture1/Origin/Diffs/Diff3/Patch"; any half other than 1 takes the "/Mix"
  // branch.
  static std::string Area(int half, int id) {
    return "UIRoot/FixedRoot/LevelView/SafeArea/Pictures/Boards/Board/Content/ScaleParent/Picture" + std::to_string(half) +
           (half == 1 ? "/Origin" : "/Mix") + "/Diffs/Diff" + std::to_string(id) + "/Patch";
  }
};

TEST_F(SpecialEndRoadTest, AWonSpecialLevelEndsOnTheSpecialEndScreenWithItsChest) {
  // The first special level, as if its fragments were collected.
  game::SpecialLocalData::Instance().GetSpecialLevelData(0)->SpecialLevelState = game::ESpecialLevelState::Play;

  // Despite its name, this button opens the collections screen; the special list is reached from
  // there through a cell.
  TapOn(Views()->GetView<game::MainView>()->GetGameObject()->Find("SafeArea/BottomBar/Entries/AtlasSystem/SpecialButton"));
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::AtlasSystemView>(); }, 60), 0);
  Until([] { return false; }, 30);  // its opening animation
  engine::Button* freeCell = nullptr;
  // The single = is meant: the pointer is null until a cell is usable, and the last value stays in
  // freeCell for the tap.
  ASSERT_GE(Until([&] { return (freeCell = game::testing::UsableCellButton(Views()->GetView<game::AtlasSystemView>(), 0)); }, 600), 0);
  TapOn(freeCell->GetGameObject());
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::SpecialView>(); }, 60), 0);
  Until([] { return false; }, 30);

  ListView& list = *Views()->GetView<game::SpecialView>()->_specialList->_levelScroller;
  game::SpecialLevelItem* first = nullptr;
  // The row and its item are looked up again on every pass, because the list may not have a row to
  // show yet; a null row simply keeps the wait going.
  ASSERT_GE(Until([&] {
    ListViewItem* row = list.GetShownItemByItemIndex(0);
    first = row ? row->GetGameObject()->GetComponent<game::SpecialLevelRow>()->RowItems[0].Get() : nullptr;
    // Playable once its thumbnail came through the download queue.
    return first && first->CurItemState() == game::ELevelItemState::NoFinishShow;
  }), 0);
  TapOn(first->GetGameObject());
  // The first patch is waited for along with the view, since the taps below find the patches by
  // path.
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::LevelView>() && FindObject(Area(1, 1)); }), 0);
  game::LevelManager& level = game::LevelManager::Instance();
  // The name counts from one while the data index counts from zero: index 0 is "SpecialLevel-1".
  ASSERT_EQ(level.LevelName(), "SpecialLevel-1");

  // Difference ids run from 1 to DiffNum inclusive, and the 30 frames after each tap let one find
  // play out before the next.
  for (int id = 1; id <= level.DiffNum(); ++id) {
    TapOn(Area(1, id));
    Until([] { return false; }, 30);
  }
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::SpecialAtlasLevelEndView>(); }, 120), 0);
  EXPECT_FALSE(Views()->IsViewShow<game::LevelView>());
  EXPECT_EQ(game::SpecialLocalData::Instance().GetSpecialLevelData(0)->SpecialLevelState,
            game::ESpecialLevelState::FinishButNotGetChest);

  // No tap comes before this wait: the chest must open by itself over the end screen.
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::SpecialChestView>(); }, 120), 0);
  game::SpecialChestView* chest = Views()->GetView<game::SpecialChestView>();
  EXPECT_TRUE(chest->_claimADImage->ActiveInHierarchy());
  // Read before declining, so that the comparison after the chest has closed shows that declining
  // pays nothing.
  const int gold = game::UserInfoManager::Instance().Gold();
  TapOn("UIRoot/PopRoot/SpecialChestView/SafeArea/Content/Buttons/ReturnButton");
  ASSERT_GE(Until([&] { return !Views()->IsViewShow<game::SpecialChestView>(); }, 30), 0);
  EXPECT_EQ(game::UserInfoManager::Instance().Gold(), gold);

  game::SpecialAtlasLevelEndView* end = Views()->GetView<game::SpecialAtlasLevelEndView>();
  // The return button becomes interactable only after a while, and an earlier tap would not count.
  ASSERT_GE(Until([&] { return end->_btnReturn->IsInteractable(); }, 120), 0);
  TapOn("UIRoot/PopRoot/SpecialAtlasLevelEndView/SafeArea/Buttons/ReturnButton");
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::SpecialView>() &&
                               !Views()->IsViewShow<game::SpecialAtlasLevelEndView>(); }, 60), 0);
}

}  // namespace
