// [GloryView] the glory list on the real screen: every grade, opened centred on the player's own,
// the pinned own row, the jump buttons and their 3 s hiding, no haptic ticks during a jump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/audio/Haptics.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ListViewItem.h"
#include "game/foundation/AreaHooks.h"
#include "game/integration/Analytics.h"
#include "game/progression/GloryConfig.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/GloryItemView.h"
#include "game/progression/views/GloryView.h"
#include "game/progression/views/MainView.h"
#include "game/tests/GameScreensFixture.h"

namespace game {
namespace {

// Opens GloryView on the game's screens for a player at level 80 and moves its list by setting the
// scroll position. SetUp waits until the view shows, keeps pointers to it and its list, and lets
// half a second pass before a test begins. ScrollBy runs one frame after each move so the view can
// react, and Seconds steps frames by hand for the timed parts, the hiding buttons and the jump.
class GloryViewTest : public testing::GameScreensTest {
 protected:
  void SetUp() override {
    GameScreensTest::SetUp();
    Analytics::InitAnalytics();
    // Without this the tick counts could stay at zero and the jump test would prove nothing.
    AreaHooks::IsVibrationOn = [] { return true; };
    // Set before the view is shown, because the list picks its opening position from the player's
    // grade.
    UserInfoManager::Instance().Data().SetPlayerLevel(80, false);  // grade 5
    views->ShowView<GloryView>();
    ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<GloryView>(); }));
    view = views->GetView<GloryView>();
    list = view->_scroller.Get();
    Seconds(0.5f);
  }
  void Seconds(float seconds) {
    // The small margin absorbs rounding in the repeated additions, so Seconds(1.0f / 60) runs
    // exactly one frame.
    for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60) {
      engine.DrainWorkers();
      engine.Step(1.0f / 60);
    }
  }
  void ScrollBy(float delta) {
    list->SetScrollPosition(list->ScrollPosition() + delta);
    Seconds(1.0f / 60);
  }
  bool Shown(const engine::Ref<engine::Button>& button) const { return button->GetGameObject()->ActiveInHierarchy(); }
  bool PinnedShown() const { return view->selfItem->GetGameObject()->ActiveInHierarchy(); }
  // Counts the light ticks delivered so far, not since the last call, so tests compare two
  // readings.
  static int LightTicks() {
    const auto delivered = engine::Haptics::Delivered();
    return static_cast<int>(std::count(delivered.begin(), delivered.end(), engine::HapticType::LightImpact));
  }

  GloryView* view = nullptr;
  engine::ListView* list = nullptr;
};

TEST_F(GloryViewTest, ListsEveryGradeCentredOnTheOwnRow) {
  ASSERT_EQ(list->ItemCount(), 1005);
  const int first = list->FirstVisibleItemIndex();
  const int last = list->LastVisibleItemIndex();
  // The midpoint is a whole-number division and the visible range may be uneven, so one row off
  // still counts as centred.
  EXPECT_LE(std::abs((first + last) / 2 - 1000), 1) << first << ".." << last;
  GloryItemView* own = list->GetShownItemByItemIndex(1000)->GetGameObject()->GetComponent<GloryItemView>();
  EXPECT_EQ(own->Grade(), 5);
  EXPECT_EQ(own->StyleIndex(), GloryItemView::kOwn);
  EXPECT_EQ(list->GetShownItemByItemIndex(999)->GetGameObject()->GetComponent<GloryItemView>()->StyleIndex(),
            GloryItemView::kAhead);
  EXPECT_FALSE(PinnedShown()) << "the real row is in view";
  EXPECT_EQ(Analytics::ParameterOf(Analytics::EventReports().back(), "item_name"), "5");
  EXPECT_LE(list->CreatedItemCount(), list->ShownItemCount() + 2) << "rows are recycled";
}

TEST_F(GloryViewTest, ThePinnedRowStandsInForTheOwnRowScrolledAwayBelow) {
  ScrollBy(-229 * 8);  // towards the top: the own row leaves below
  EXPECT_TRUE(PinnedShown());
  // Moves back by the same distance, which brings the real row into view again, and the pinned
  // copy must go.
  ScrollBy(229 * 8);
  EXPECT_FALSE(PinnedShown());
}

TEST_F(GloryViewTest, JumpButtonsFollowThePositionAndHideThreeSecondsAfterTheLastScroll) {
  EXPECT_FALSE(Shown(view->_topBtn));
  EXPECT_FALSE(Shown(view->_bottomBtn));
  ScrollBy(-300);  // the first report only records the position
  ScrollBy(-300);
  EXPECT_TRUE(Shown(view->_topBtn));
  EXPECT_TRUE(Shown(view->_bottomBtn));
  ScrollBy(-5);  // under 10 units: no restart of the hiding
  // About 2.93 s after the last large scroll, counting the two single frames; the next 0.2 s
  // passes the 3 s limit.
  Seconds(2.9f);
  EXPECT_TRUE(Shown(view->_topBtn));
  Seconds(0.2f);
  EXPECT_FALSE(Shown(view->_topBtn));
  EXPECT_FALSE(Shown(view->_bottomBtn));

  list->SetScrollPosition(0);
  Seconds(1.0f / 60);
  EXPECT_FALSE(Shown(view->_topBtn)) << "at the top only the bottom button";
  EXPECT_TRUE(Shown(view->_bottomBtn));
}

TEST_F(GloryViewTest, AJumpPlaysNoScrollTicksAndIgnoresTapsUntilItSettles) {
  ScrollBy(-300);
  ScrollBy(-300);
  // Read after the two scrolls, which may tick themselves, so that only the tap and the jump are
  // measured.
  const int before = LightTicks();
  view->_topBtn->onClick.Invoke();
  const int afterTap = LightTicks();
  EXPECT_EQ(afterTap, before + 1) << "the tap itself ticks";
  EXPECT_FALSE(view->ViewCanvasGroup()->blocksRaycasts);
  // By now the list has reached the top, but taps are checked only after a further 0.1 s, when the
  // view has settled.
  Seconds(0.7f);
  EXPECT_EQ(LightTicks(), afterTap) << "rows recycled during the jump do not tick";
  EXPECT_EQ(list->FirstVisibleItemIndex(), 0);
  Seconds(0.1f);
  EXPECT_TRUE(view->ViewCanvasGroup()->blocksRaycasts);
  EXPECT_TRUE(view->IsCanVibration());
}

TEST_F(GloryViewTest, ClosingOpensTheHomeScreen) {
  view->BtnClose->onClick.Invoke();
  // The home screen takes some frames to open, so the test waits for it instead of checking at
  // once.
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<MainView>(); }));
}

}  // namespace
}  // namespace game
