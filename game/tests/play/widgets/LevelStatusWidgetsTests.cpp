// The play screen's status widgets built on small object trees: the hint's three prices, the
// countdown's text and time-out, the hearts' shielding and change text, and the coin-or-ad button.
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/play/views/ADLoadingView.h"
#include "game/play/widgets/LevelStatusWidgets.h"
#include "game/tests/play/PlayFixture.h"

namespace game {
namespace {

// Builds small object trees for the status widgets and drives them through their own calls,
// without loading the play screen's layout. The helpers create a widget and fill its references,
// and each test then sets the balance or the lives before it initialises the widget, since the
// look depends on them. Results are read from active flags, texts, colours and the callback
// counters kept in the fixtures. The countdown is advanced by passing frame times to it directly,
// while the hearts' text runs on the fixture's clock.
engine::GameObject* Child(engine::GameObject* parent, const char* name) {
  engine::GameObject* child = engine::GameObject::Create(name, parent);
  child->GetOrAddComponent<engine::RectTransform>();
  return child;
}

engine::Text* TextChild(engine::GameObject* parent, const char* name) {
  return Child(parent, name)->AddComponent<engine::Text>();
}

class LevelStatusWidgetsTest : public testing::PlayTest {
 protected:
  // Returns a hint widget that is wired but not yet initialised. It also replaces `zoom` with a
  // new image, so call it before passing `zoom` to InitHintButton.
  LevelHintWidget* MakeHint() {
    engine::GameObject* root = Child(nullptr, "Hint");
    auto* hint = root->AddComponent<LevelHintWidget>();
    hint->_rectFree = engine::Ref<engine::GameObject>(Child(root, "Free"));
    hint->_rectAD = engine::Ref<engine::GameObject>(Child(root, "AD"));
    hint->_rectCoin = engine::Ref<engine::GameObject>(Child(root, "Coin"));
    hint->_txtCoinCostNum = engine::Ref<engine::Text>(TextChild(root, "Price"));
    engine::GameObject* button = Child(root, "Button");
    button->AddComponent<engine::Image>();
    hint->_btnHint = engine::Ref<engine::Button>(button->AddComponent<engine::Button>());
    zoom = Child(root, "Zoom")->AddComponent<engine::Image>();
    return hint;
  }
  void Click(LevelHintWidget* hint) { hint->_btnHint->onClick.Invoke(); }
  // Joins the names of the marks that are showing, in a fixed order. Comparing the result with a
  // single word therefore also proves that the other two are hidden.
  static std::string Mark(LevelHintWidget* hint) {
    std::string shown;
    if (hint->_rectFree->ActiveSelf()) shown += "free";
    if (hint->_rectCoin->ActiveSelf()) shown += "coin";
    if (hint->_rectAD->ActiveSelf()) shown += "ad";
    return shown;
  }
  static void Gold(int gold) { UserInfoManager::Instance().Data().SetPlayerGold(gold, false); }

  engine::Image* zoom = nullptr;
  int hints = 0;
};

TEST_F(LevelStatusWidgetsTest, TheHintIsPaidWithCoinsFromTenElseWithAnAdAndIsFreeInTheTutorial) {
  AdsUp("none");
  struct Case {
    const char* name;
    int gold;
    bool free;
    const char* mark;
    int hintsGiven;
    int goldAfter;
    bool adGate;
  };
  // The price is 10: with exactly 10 the hint is bought and nothing is left, with 9 the ad gate
  // opens and the coins stay, and in the tutorial it costs nothing even at 0.
  for (const Case& c : {Case{"ten coins", 10, false, "coin", 1, 0, false},
                        Case{"nine coins", 9, false, "ad", 0, 9, true},
                        Case{"tutorial", 0, true, "free", 1, 0, false}}) {
    SCOPED_TRACE(c.name);
    // The nine-coin case leaves the ad gate open, which would make the tutorial case fail its
    // check that no gate is showing.
    views->TryCloseView<ADLoadingView>();
    Step();
    // The counter belongs to the fixture and lives through the whole loop, so it starts again for
    // each case.
    hints = 0;
    Gold(c.gold);
    LevelHintWidget* hint = MakeHint();
    hint->InitHintButton(ERadsCategory::main_hint, zoom, [] { return true; }, [this] { ++hints; });
    hint->SetFree(c.free);
    EXPECT_EQ(Mark(hint), c.mark);
    EXPECT_EQ(hint->_txtCoinCostNum->text, "10");
    Click(hint);
    Step();
    EXPECT_EQ(hints, c.hintsGiven);
    EXPECT_EQ(UserInfoManager::Instance().Gold(), c.goldAfter);
    EXPECT_EQ(views->IsViewShow<ADLoadingView>(), c.adGate);
    EXPECT_EQ(zoom->Enabled(), !c.adGate);  // pinch zoom is off while the ad gate is open
  }
  // Of the three cases only the first one spends coins, so this is the event of its 10-coin hint.
  const auto* spend = Last("spend_virtual_currency");
  ASSERT_NE(spend, nullptr);
  EXPECT_EQ(Analytics::ParameterOf(*spend, "item_category"), "hint");
  EXPECT_EQ(Analytics::ParameterOf(*spend, "value"), "10");
}

TEST_F(LevelStatusWidgetsTest, ACancelledAdGivesNoHintAndTurnsZoomBackOn) {
  AdsUp("none");
  Gold(9);
  LevelHintWidget* hint = MakeHint();
  hint->InitHintButton(ERadsCategory::main_hint, zoom, [] { return true; }, [this] { ++hints; });
  Click(hint);
  Step();
  ASSERT_TRUE(views->IsViewShow<ADLoadingView>());
  // Cancelling must undo what the click did: zoom comes back, no hint is counted, and the mark is
  // still the ad because the balance is still 9.
  views->GetView<ADLoadingView>()->CancelADLoading();
  Step();
  EXPECT_EQ(hints, 0);
  EXPECT_TRUE(zoom->Enabled());
  EXPECT_EQ(Mark(hint), "ad");
}

TEST_F(LevelStatusWidgetsTest, AClickIsIgnoredWhenNoHintMayBeUsedAndAReinitDoesNotBindTwice) {
  Gold(50);
  LevelHintWidget* hint = MakeHint();
  // Both callbacks capture this flag by reference, so changing it later changes the answer without
  // a new widget.
  bool allowed = false;
  hint->InitHintButton(ERadsCategory::main_hint, zoom, [&] { return allowed; }, [this] { ++hints; });
  Click(hint);
  EXPECT_EQ(hints, 0);
  EXPECT_EQ(UserInfoManager::Instance().Gold(), 50);
  allowed = true;
  // The same widget is set up a second time. If the click were bound twice, one click would give
  // two hints and take 20 coins; the checks expect one hint and 50 - 10 = 40.
  hint->InitHintButton(ERadsCategory::main_hint, zoom, [&] { return allowed; }, [this] { ++hints; });
  Click(hint);
  EXPECT_EQ(hints, 1);
  EXPECT_EQ(UserInfoManager::Instance().Gold(), 40);
}

TEST(TimeCountdownText, RoundsUpToTheNextWholeSecond) {
  // A part second counts as a whole one, so 0.01 still reads 1s and 0s appears only when the time
  // is really up. Negative times are shown as 0s.
  for (auto [seconds, text] : {std::pair{12.3f, "13s"}, {12.0f, "12s"}, {0.01f, "1s"}, {0.0f, "0s"}, {-2.0f, "0s"}})
    EXPECT_EQ(TimeCountdownWidget::FormatTime(seconds), text) << seconds;
}

class TimeCountdownTest : public testing::PlayTest {
 protected:
  // Returns a countdown that is already running. The 30 is the time in seconds at which the
  // warning state begins, and the time-out callback adds to `timeOuts`, which is shared by the
  // countdowns made in one test.
  TimeCountdownWidget* MakeCountdown(LevelType type, float total) {
    engine::GameObject* root = Child(nullptr, "Countdown");
    auto* countdown = root->AddComponent<TimeCountdownWidget>();
    countdown->_txtTime = engine::Ref<engine::Text>(TextChild(root, "Time"));
    countdown->_txtChange = engine::Ref<engine::Text>(TextChild(root, "Change"));
    countdown->_transChangeBeginPos = engine::Ref<engine::RectTransform>(Child(root, "Begin")->GetComponent<engine::RectTransform>());
    countdown->_transChangeEndPos = engine::Ref<engine::RectTransform>(Child(root, "End")->GetComponent<engine::RectTransform>());
    countdown->Init(type, total, 30, nullptr, [this] { ++timeOuts; });
    countdown->StartCountdown();
    return countdown;
  }
  int timeOuts = 0;
};

TEST_F(TimeCountdownTest, CountsDownOnTheFrameClockAndTimesOutOnce) {
  TimeCountdownWidget* countdown = MakeCountdown(LevelType::Event, 13);
  countdown->UpdateCountDownTime(0.7f);
  EXPECT_EQ(countdown->_txtTime->text, "13s");  // 12.3 s left
  // 130 frames of 0.1 s are 13 s, more than the 12.3 s left, so several frames run after zero and
  // the callback must still have fired just once.
  for (int i = 0; i < 130; ++i) countdown->UpdateCountDownTime(0.1f);
  EXPECT_EQ(countdown->_txtTime->text, "0s");
  EXPECT_EQ(timeOuts, 1);
  countdown->UpdateCountDownTime(0.1f);
  EXPECT_EQ(timeOuts, 1);

  countdown->AddCountdownTime(20, true);  // a continue resumes the countdown, shown as a gain
  // Adding time also clears the time-out, which is what allows the callback to fire a second time
  // at the end of this test.
  EXPECT_FALSE(countdown->IsTimeOut());
  EXPECT_EQ(countdown->_txtChange->text, "+20");
  EXPECT_EQ(countdown->_txtChange->color, countdown->_greenColor);
  countdown->MinusCountdownTime(25);  // a loss below 0 stops at 0 and times out on the next frame
  EXPECT_EQ(countdown->Time(), 0);
  EXPECT_EQ(timeOuts, 1);
  countdown->UpdateCountDownTime(0.016f);
  EXPECT_EQ(timeOuts, 2);
}

TEST_F(TimeCountdownTest, TheWarningStateFollowsTheShakeTimeAndOnlyEventLevelsCount) {
  TimeCountdownWidget* countdown = MakeCountdown(LevelType::Event, 31);
  // 31 - 0.5 = 30.5 s is still above the warning time of 30; the next frame brings it to 29.9 s
  // and turns the text red.
  countdown->UpdateCountDownTime(0.5f);
  EXPECT_FALSE(countdown->IsTimeRed());
  countdown->UpdateCountDownTime(0.6f);
  EXPECT_TRUE(countdown->IsTimeRed());
  EXPECT_EQ(countdown->_txtTime->color, countdown->_timeRedColor);
  countdown->AddCountdownTime(0.9f, true);  // a gain under a second shows no flight
  EXPECT_EQ(countdown->_txtChange->text, "");
  // 29.9 + 0.9 + 5 = 35.8 s, and 35.7 s after the next frame. That is above 30 again, so the
  // warning state has to end and not stay on once reached.
  countdown->AddCountdownTime(5, false);
  countdown->UpdateCountDownTime(0.1f);
  EXPECT_FALSE(countdown->IsTimeRed());

  TimeCountdownWidget* main = MakeCountdown(LevelType::Main, 10);
  // A frame of 20 s would run out the 10 s at once if a main level counted; the time stays at 10
  // and the widget is hidden.
  main->UpdateCountDownTime(20);
  EXPECT_EQ(main->Time(), 10);
  EXPECT_EQ(timeOuts, 0);
  EXPECT_FALSE(main->GetGameObject()->ActiveSelf());
}

class LevelHeartTest : public testing::PlayTest {
 protected:
  // Returns the hearts wired but not initialised. Set the lives with Lives before calling Init, as
  // both tests do, because Init decides by them whether the hearts show.
  LevelHeartWidget* MakeHearts() {
    engine::GameObject* root = Child(nullptr, "Hearts");
    auto* hearts = root->AddComponent<LevelHeartWidget>();
    hearts->_imgHeart = engine::Ref<engine::Image>(Child(root, "Heart")->AddComponent<engine::Image>());
    hearts->_txtNum = engine::Ref<engine::Text>(TextChild(root, "Num"));
    hearts->_txtChange = engine::Ref<engine::Text>(TextChild(root, "Change"));
    return hearts;
  }
};

TEST_F(LevelHeartTest, HeartsShowOnlyWithLivesOnAndNotForEventOrReviewLevels) {
  struct Case {
    bool lives;
    LevelType type;
    bool shown;
  };
  // Main and hard levels show the hearts while lives are on. Event and review levels hide them
  // even then, and with lives off a main level hides them too.
  for (const Case& c : {Case{true, LevelType::Main, true}, Case{true, LevelType::Hard, true},
                        Case{true, LevelType::Event, false}, Case{true, LevelType::Review, false},
                        Case{false, LevelType::Main, false}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Lives(c.lives, 5);
    LevelHeartWidget* hearts = MakeHearts();
    hearts->Init(c.type, 5, 5);
    EXPECT_EQ(hearts->GetGameObject()->ActiveSelf(), c.shown);
    hearts->ChangeNum(-1);
    // Hidden hearts must not lose a life: the change of -1 gives 4 where they show and leaves 5
    // where they don't.
    EXPECT_EQ(hearts->CurrentValue(), c.shown ? 4 : 5);
  }
}

TEST_F(LevelHeartTest, AChangeFloatsItsSignedTextAndTheCountNeverPassesTheMaximum) {
  Lives(true, 5);
  LevelHeartWidget* hearts = MakeHearts();
  // The maximum is 5 and the count starts at 3.
  hearts->Init(LevelType::Main, 5, 3);
  // A change of 0 has no sign and takes the red of a loss, so green is kept for real gains.
  hearts->ChangeNum(0);
  EXPECT_EQ(hearts->_txtChange->text, "0");
  EXPECT_EQ(hearts->_txtChange->color, (engine::Color{1, 0, 0, 1}));
  // 3 + 4 would be 7, so the count stops at 5, yet the floating text still names the full change
  // of +4.
  hearts->ChangeNum(4);
  EXPECT_EQ(hearts->_txtChange->text, "+4");
  EXPECT_EQ(hearts->_txtChange->color, (engine::Color{0, 1, 0, 1}));
  EXPECT_EQ(hearts->_txtNum->text, "5");
  Seconds(0.6f);
  EXPECT_FALSE(hearts->_txtChange->GetGameObject()->ActiveSelf());
}

TEST_F(LevelStatusWidgetsTest, TheCoinOrAdButtonFollowsTheBalanceAndHidesBothMarksInTheTutorial) {
  engine::GameObject* root = Child(nullptr, "ADButton");
  auto* button = root->AddComponent<LevelADButton>();
  button->_transAD = engine::Ref<engine::GameObject>(Child(root, "AD"));
  button->_transCoin = engine::Ref<engine::GameObject>(Child(root, "Coin"));
  Gold(9);
  // Nine coins are one short of the price, so set-up picks the ad mark.
  button->InitButtonStatus(nullptr);
  EXPECT_TRUE(button->_transAD->ActiveSelf());
  EXPECT_FALSE(button->_transCoin->ActiveSelf());
  Gold(10);
  // The balance is now exactly the price, and the refresh swaps the marks so that only one of them
  // shows.
  button->RefreshButtonStatus();
  EXPECT_FALSE(button->_transAD->ActiveSelf());
  EXPECT_TRUE(button->_transCoin->ActiveSelf());
  Remote({});
  // The first main level is the tutorial: both marks go away although the balance was just enough
  // for the coin mark, so the tutorial comes before the balance.
  ASSERT_NE(StartMainLevel(1), nullptr);
  button->RefreshButtonStatus();
  EXPECT_FALSE(button->_transAD->ActiveSelf());
  EXPECT_FALSE(button->_transCoin->ActiveSelf());
}

}  // namespace
}  // namespace game
