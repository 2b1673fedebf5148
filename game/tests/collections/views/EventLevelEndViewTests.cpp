// [EventLevelEndView] the end of a won postcard level: its buttons by whether it completed the
// postcard, the postcard's progress text, the chest slider shared with the main levels (the
// chest screen when full, its progress and id), and the continue to the postcard's next slot.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/catalogue/ChestConfig.h"
#include "game/play/views/ChestView.h"
#include "game/tests/collections/views/EventScreenFixture.h"

namespace game {
namespace {

using NewEvent::EventLevelEndView;

// Wins a level of the first postcard through the real screens and examines the end screen that
// follows. The end screen works through a queue of steps, and its buttons accept taps only when
// that queue is done, so the tests wait for it or measure it. Chest progress lives in the player's
// data and is shared with the main levels, which lets one test preset it to one win short of full.
class EventLevelEndViewTest : public testing::EventScreenTest {
 protected:
  static bool Shown(const engine::Ref<engine::Button>& button) { return button->GetGameObject()->ActiveSelf(); }
};

TEST_F(EventLevelEndViewTest, AWinThatCompletesNothingOffersContinueAndReturnWithThePostcardsProgress) {
  StartEvent(WritePictures(8));
  ASSERT_NE(OpenEventView(), nullptr);
  ASSERT_NE(PlaySlot(0, 0), nullptr);
  EventLevelEndView* end = WinAndWaitEndScreen();
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->PassProgress(), 0);
  EXPECT_TRUE(Shown(end->_btnContinue));
  EXPECT_TRUE(Shown(end->_btnReturn));
  // The lone return button is the alternative to the continue and return pair, so it stays hidden
  // while the postcard has open slots.
  EXPECT_FALSE(Shown(end->_btnOnlyReturn));
  EXPECT_TRUE(end->_btnContinue->IsInteractable()) << "after the last step";
  // The first default postcard has 6 slots and this win is its first, hence 1/6.
  EXPECT_EQ(end->_txtComplete->text, "Completed: 1/6");
  EXPECT_EQ(end->_txtChestProgress->text, "1/5");
  EXPECT_EQ(UserInfoManager::chest_finish_level(), 1);

  // Continue plays the postcard's next open slot.
  end->OnContinueBtnClick();
  // Both conditions are needed: the play screen is up and the end screen has gone, so the change
  // is complete before the slot is read.
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<LevelView>() && !end->IsActived(); }));
  EXPECT_EQ(NewEvent::EventView::loadEventLevel.Get(), Slot(0, 1));
  // Slot index 1 is shown counted from one, after the event's name.
  EXPECT_EQ(LevelManager::Instance().LevelName(), "spring-2");
}

TEST_F(EventLevelEndViewTest, AFullChestOpensTheChestScreenAndTheQueueGoesOnHalfASecondAfterItCloses) {
  StartEvent(WritePictures(8));
  ASSERT_NE(OpenEventView(), nullptr);
  // Four wins are already counted, so this one is the fifth and fills the chest of 5.
  UserInfoManager::Instance().Data().SetPlayerChestBonusFinishLevel(4, true);
  ASSERT_EQ(ChestConfig::CurChestID(), 1);
  ASSERT_NE(PlaySlot(0, 0), nullptr);
  // WinAndWaitEndScreen would not do here: it waits for an empty queue, and the open chest screen
  // holds the queue up.
  LevelManager::Instance().Success();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<ChestView>(); }, 300));
  EventLevelEndView* end = views->GetView<EventLevelEndView>();
  EXPECT_EQ(end->_txtChestProgress->text, "5/5");
  EXPECT_FLOAT_EQ(end->_slider->Value(), 1);
  EXPECT_FALSE(end->_slider->GetGameObject()->ActiveSelf());
  EXPECT_EQ(UserInfoManager::chest_finish_level(), 5) << "the chest stays owed until it is claimed";
  EXPECT_EQ(ChestConfig::CurChestID(), 1);
  EXPECT_FALSE(end->_btnReturn->IsInteractable());

  views->CloseView<ChestView>();
  ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<ChestView>(); }));
  // 0.4 s and then 0.2 s more put the two checks on either side of the 0.5 s wait.
  Seconds(0.4f);
  EXPECT_FALSE(end->_btnReturn->IsInteractable()) << "the queue waits 0.5 s";
  Seconds(0.2f);
  EXPECT_TRUE(end->_btnReturn->IsInteractable());
  EXPECT_EQ(end->Steps().Count(), 0u);
}

TEST_F(EventLevelEndViewTest, ReturnGoesBackToTheEventScreenAndTheBackKeyDoesNothing) {
  StartEvent(WritePictures(8));
  ASSERT_NE(OpenEventView(), nullptr);
  ASSERT_NE(PlaySlot(0, 0), nullptr);
  EventLevelEndView* end = WinAndWaitEndScreen();
  ASSERT_NE(end, nullptr);
  // Called directly on the view; the end screen must still be active afterwards.
  end->Back();
  EXPECT_TRUE(end->IsActived());
  end->_btnReturn->onClick.Invoke();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<NewEvent::EventView>() && !end->IsActived(); }));
  EXPECT_FALSE(views->IsViewShow<LevelView>());
  EXPECT_EQ(Card(0)->progressText->text, "1/6");
  EXPECT_FLOAT_EQ(Slot(0, 0)->itemCg->alpha, 0) << "the won slot is uncovered";
}

}  // namespace
}  // namespace game
