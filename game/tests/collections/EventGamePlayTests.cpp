// [EventGamePlay] postcard event levels against the clock: the mode's contract, the miss
// penalty, the countdown's set-up and time-out offer, the last-difference hint's bonus, the
// first-level count, a loss back to the event screen, and what a win records.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/catalogue/LevelRemoteConfig.h"
#include "game/collections/EventGamePlay.h"
#include "game/play/views/LevelTimeWarnView.h"
#include "game/play/views/QuitLevelView.h"
#include "game/play/widgets/LevelStatusWidgets.h"
#include "game/tests/collections/views/EventScreenFixture.h"

namespace game {
namespace {

// Drives real event levels through the screens: the event screen starts a slot, LevelManager holds
// the running mode, and the tests read that mode, its countdown and the reported analytics.
class EventGamePlayTest : public testing::EventScreenTest {
 protected:
  // A running event with enough pictures for every level a test plays, its screen open.
  LevelView* PlayFirstSlot() {
    StartEvent(WritePictures(8));
    // Null tells the caller that the screen did not open. The tests assert on the result, since
    // everything after it needs a running level.
    if (!OpenEventView()) return nullptr;
    return PlaySlot(0, 0);
  }
  // Gives null when the current level runs under another mode, so check it before use.
  static EventGamePlay* Mode() { return dynamic_cast<EventGamePlay*>(LevelManager::Instance().GamePlay.get()); }
  static TimeCountdownWidget* Countdown() {
    LevelView* view = LevelManager::Instance().View.Get();
    return view ? view->CountdownWidget() : nullptr;
  }
  static void Miss() {
    LevelManager::Instance().ClickMiss({500, 900}, {500, 900}, {0, 0, 100, 100});
  }
  static void ClickHint() {
    engine::GameObject* object = engine::FindObject("UIRoot/FixedRoot/LevelView/SafeArea/BottomBar/Hint/Button");
    ASSERT_NE(object, nullptr);
    object->GetComponent<engine::Button>()->onClick.Invoke();
  }
};

TEST_F(EventGamePlayTest, AnEventLevelNamesItselfByTheEventAndTheLevelsWonAndSellsTimeByItsOwnPlacements) {
  ASSERT_NE(PlayFirstSlot(), nullptr);
  EventGamePlay* mode = Mode();
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->LevelCategory(), "spring");
  EXPECT_EQ(mode->Level(), 1);
  EXPECT_EQ(mode->LevelName(), "spring-1");
  EXPECT_EQ(mode->RadsCategory_Continue(), ERadsCategory::event_continue);
  EXPECT_EQ(mode->RadsCategory_Hint(), ERadsCategory::event_hint);
  EXPECT_EQ(LevelManager::Instance().View->_txtLevelTitle->text, "");
  EXPECT_TRUE(mode->IsOpen());
  EXPECT_EQ(mode->LevelStartTime(), 90);
  EXPECT_EQ(mode->RedTime(), 30);
  EXPECT_EQ(mode->AddTime(), 60);
  // The level number is the slots won plus one: 0 wins gives "spring-1" and 4 wins gives
  // "spring-5". The start event below was reported before this change and so still carries
  // "spring-1".
  EventGameData::Instance().passCount = 4;
  EXPECT_EQ(mode->LevelName(), "spring-5");
  const Analytics::EventReport* start = Last("level_start");
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(Analytics::ParameterOf(*start, "item_category"), "spring");
  EXPECT_EQ(Analytics::ParameterOf(*start, "level_name"), "spring-1");
  EXPECT_EQ(Analytics::ParameterOf(*start, "start_type"), "play");
  EXPECT_EQ(Count("picture_start"), 1);
}

TEST_F(EventGamePlayTest, MissesCostTheBaseTimeGrowingByTheAddTimeForEachEarlierMiss) {
  // Sets a base cost of 20 s and 5 s more for each earlier miss. It has to be in place before the
  // level starts.
  Remote({{"event_level_difficulty", kOneBand},
          {"event_time_mod_setting", R"({"postcardBaseClickMissTime":20,"postcardClickMissErrorAddTime":5})"}});
  ASSERT_NE(PlayFirstSlot(), nullptr);
  TimeCountdownWidget* countdown = Countdown();
  ASSERT_NE(countdown, nullptr);
  struct Case {
    int cost;
  };
  for (const Case c : {Case{20}, Case{25}, Case{30}}) {
    // No frame is stepped between the two readings, so the difference is the penalty alone: 20,
    // then 20 + 5 = 25, then 20 + 2 x 5 = 30.
    const float before = countdown->Time();
    Miss();
    EXPECT_NEAR(before - countdown->Time(), c.cost, 0.01f);
  }
  EXPECT_EQ(Mode()->ErrorCount(), 3);
  EXPECT_EQ(LevelManager::Instance().GetLevelLife(), GameConfig::GetConfig<LevelRemoteConfig>()->level_life)
      << "no life is taken";
}

TEST_F(EventGamePlayTest, WithoutTheTimedModeTheLevelHasNoCountdownAndNeverTimesOut) {
  Remote({{"event_level_difficulty", kOneBand}, {"event_time_mod_setting", R"({"timeModIsOpen":false})"}});
  ASSERT_NE(PlayFirstSlot(), nullptr);
  ASSERT_NE(Countdown(), nullptr);
  // The widget still exists without the timed mode but its object is inactive, so code must not
  // take a non-null countdown as a sign of a timed level.
  EXPECT_FALSE(Countdown()->GetGameObject()->ActiveSelf());
  // Longer than the 90 seconds a timed level starts with, so a hidden countdown that kept running
  // would have opened the dialog by now.
  Seconds(120);
  EXPECT_FALSE(views->IsViewShow<LevelTimeWarnView>());
}

TEST_F(EventGamePlayTest, ATimeOutOffersTheEventsAddedTimeAndItsContinueAddsIt) {
  ASSERT_NE(PlayFirstSlot(), nullptr);
  TimeCountdownWidget* countdown = Countdown();
  EXPECT_TRUE(countdown->GetGameObject()->ActiveSelf());
  EXPECT_NEAR(countdown->Time(), 90, 0.6f);
  // Takes the countdown from just under 90 s to just under 30 s, where it turns red.
  Seconds(60);
  EXPECT_TRUE(countdown->IsTimeRed()) << "red under 30 s";
  // Allows 40 s of frames, enough for the remaining 30 s or less to run out.
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<LevelTimeWarnView>(); }, 60 * 40));
  LevelTimeWarnView* dialog = views->GetView<LevelTimeWarnView>();
  EXPECT_EQ(dialog->_addTime, 60);
  EXPECT_EQ(dialog->_textADContinue->text, "+60s");
  UserInfoManager::Instance().Data().SetPlayerGold(30, false);
  Seconds(5.5f);
  dialog->OnCoinContinue();
  // The countdown stood at 0, so the added 60 s is the whole time left. The seconds spent in the
  // dialog are not taken off, and the continue costs 10 of the 30 gold.
  EXPECT_NEAR(countdown->Time(), 60, 0.01f);
  EXPECT_EQ(UserInfoManager::Instance().Gold(), 20);
}

TEST_F(EventGamePlayTest, AHintForTheLastDifferenceUnderThirtySecondsAddsTheLimitedTimeModesTime) {
  struct Case {
    int found;       // differences found before the hint, of 3
    float left;      // seconds on the countdown when the hint is bought
    float expected;  // seconds after it
  };
  Remote({{"event_level_difficulty", kOneBand}, {"limited_time_mode_add_time", "30"}});
  // The bonus needs both conditions. With 2 of 3 found and 29.5 s left, the hint adds 30 and gives
  // 59.5. Exactly 30 s is not under the limit and stays 30. With 1 found, two differences remain
  // and the time is unchanged.
  const Case cases[] = {{2, 29.5f, 59.5f}, {2, 30, 30}, {1, 29.5f, 29.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.found) + " found, " + std::to_string(c.left) + " s left");
    // The first case opens the event and its screen. Later cases come back to that screen by
    // quitting, and since the slot was never won it can be played again.
    if (!Screen()) {
      ASSERT_NE(PlayFirstSlot(), nullptr);
    } else {
      ASSERT_NE(PlaySlot(0, 0), nullptr);
    }
    for (int id = 1; id <= c.found; ++id) LevelManager::Instance().ClickPictureDiff(*DiffArea(1, id));
    Seconds(0.6f);
    TimeCountdownWidget* countdown = Countdown();
    // The countdown is set in whole seconds, so 29.5 is reached by setting 30 and stepping one
    // frame of 0.5 s. For 30 the rounded value already matches and no frame is stepped.
    countdown->SetCountDownTime(static_cast<int>(c.left + 0.5f));
    if (c.left != static_cast<int>(c.left + 0.5f)) Step(static_cast<int>(c.left + 0.5f) - c.left);
    ASSERT_NEAR(countdown->Time(), c.left, 0.01f);
    // Refilled for each case, because the hint is paid for in gold and the purchase must not fail.
    UserInfoManager::Instance().Data().SetPlayerGold(30, false);
    ClickHint();
    ASSERT_TRUE(LevelManager::Instance().IsShowTip);
    EXPECT_NEAR(countdown->Time(), c.expected, 0.01f);
    LevelManager::Instance().View->OnBackBtnClick();
    ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<QuitLevelView>(); }, 30));
    Click("UIRoot/TipRoot/QuitLevelView/Panel/Quit");
    ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<NewEvent::EventView>(); }));
    Seconds(0.5f);
  }
}

TEST_F(EventGamePlayTest, TheEventsFirstLevelIsCountedOnceAndALostLevelGoesBackToTheEventScreen) {
  ASSERT_NE(PlayFirstSlot(), nullptr);
  EXPECT_EQ(Count("event_start"), 1);
  EXPECT_EQ(Analytics::ParameterOf(*Last("event_start"), "item_category"), "spring");
  EXPECT_FALSE(EventGameData::Instance().GetIsFirst());
  // Holding the picture here lets the test see it unloaded after the loss, and later recognise it
  // as the same object when the slot is played again.
  std::shared_ptr<LevelAsset> picture = PostcardLevelItem::currentEventLevel;
  ASSERT_TRUE(picture && picture->IsAssetLoadComplete());

  Seconds(91);
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<LevelTimeWarnView>(); }));
  views->GetView<LevelTimeWarnView>()->OnGiveUp();
  // Waits for both changes, because the event screen may show before the play screen has closed.
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<NewEvent::EventView>() && !views->IsViewShow<LevelView>(); }));
  EXPECT_FALSE(views->IsViewShow<MainView>());
  EXPECT_FALSE(picture->IsAssetLoadComplete()) << "the lost level's picture is unloaded";
  EXPECT_FALSE(Slot(0, 0)->IsPass());
  EXPECT_EQ(Analytics::ParameterOf(*Last("level_end"), "result"), "fail");

  Seconds(0.5f);
  ASSERT_NE(PlaySlot(0, 0), nullptr);
  EXPECT_EQ(Count("event_start"), 1) << "only an event's first level";
  EXPECT_EQ(PostcardLevelItem::currentEventLevel, picture) << "the replayed slot keeps its picture";
}

TEST_F(EventGamePlayTest, AWinPassesTheSlotAndOnlyTheWinThatCompletesAPostcardCarriesItsNumber) {
  StartEvent(WritePictures(8));
  ASSERT_NE(OpenEventView(), nullptr);
  // Card 1 complete, card 2 (index 1) one slot short.
  WinAllBut(0, -1);
  // Leaves slot 4 of the second card open. The call above passes -1, which matches no slot, so the
  // first card is won completely.
  WinAllBut(1, 4);
  // Pages count from 1 and cards from 0, so page 2 shows card index 1.
  Screen()->OnTurningPage(2);
  ASSERT_NE(PlaySlot(1, 3), nullptr) << "an already won slot does not play; the selected open one does";
  // The open slot is the one the play button chose.
  EXPECT_EQ(NewEvent::EventView::loadEventLevel.Get(), Slot(1, 4));
  NewEvent::EventLevelEndView* end = WinAndWaitEndScreen();
  ASSERT_NE(end, nullptr);
  // The number counts from 1: completing card index 1 gives 2, leaving 0 free to mean that no
  // postcard was completed.
  EXPECT_EQ(Mode()->PassProgres(), 2);
  EXPECT_EQ(end->PassProgress(), 2);
  EXPECT_TRUE(Slot(1, 4)->IsPass());
  EXPECT_EQ(EventGameData::Instance().GetPostcardCollectionProgres("spring"), 2);
  EXPECT_FALSE(views->IsViewShow<LevelView>()) << "the play screen closes once the end screen shows";

  // A win on card 3 that completes nothing carries 0.
  AwardSeen(1);
  AwardSeen(2);
  end->OnReturnBtnClick();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<NewEvent::EventView>(); }));
  Seconds(0.5f);
  Screen()->OnTurningPage(3);
  ASSERT_NE(PlaySlot(2, 0), nullptr);
  ASSERT_NE(WinAndWaitEndScreen(), nullptr);
  // Slot 0 is the first win on this card and other slots are still open. The 2 from the earlier
  // win must not carry over to this level.
  EXPECT_EQ(Mode()->PassProgres(), 0);
}

}  // namespace
}  // namespace game
