// [SuccessView] the win screen's chain on the real screens: the chest row and its slider, the full
// chest opening the chest screen, the rating rule's log lines, the next-level label and the buttons
// unlocked only at the end of the chain.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/catalogue/ChestConfig.h"
#include "game/foundation/ILTranslate.h"
#include "engine/media/ImageCodec.h"
#include "engine/media/Texture.h"
#include "engine/ui/Canvas.h"
#include "game/foundation/TimeUtility.h"
#include "game/play/widgets/TaskSettlementWidget.h"
#include "game/progression/GlorySystem.h"
#include "game/progression/widgets/GloryLabel.h"
#include "game/play/views/ChestView.h"
#include "game/play/views/SuccessView.h"
#include "game/progression/views/RateView.h"
#include "game/progression/views/TaskView.h"
#include "game/tests/play/PlayFixture.h"

namespace game {
namespace {

// Drives the win screen from a stored player state to the end of its chain of steps, frame by
// frame. Win() writes the level and chest count as they stand after a win, shows the screen and
// hands back the view. The tests then wait on btnMainLevel, which stays locked while the chain
// runs or waits for the chest or rating dialog, and so marks the chain's end. Remote values, the
// log text and the stored user data are the inputs and evidence the tests share.
class SuccessViewTest : public testing::PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    // Two chests of five wins with different rewards, 3 and 4 coins, so a coin count tells which
    // chest is on show.
    Remote({{"chest_config", R"({"chestArr":[{"id":1,"level_count":5,"coin":3,"mulsArr":[5,4,3,2]},)"
                             R"({"id":2,"level_count":5,"coin":4,"mulsArr":[5,4,3,2]}]})"}});
    UserInfoManager::Instance().InitLocalUserData();
  }
  void TearDown() override {
    // The right-to-left test changes the language through a static call; putting it back here also
    // covers a test that stops early at a failed assertion.
    ILTranslate::ChangeLanguage(ILLanguage::English);
    PlayTest::TearDown();
  }
  // The player just won `won` with `chests` wins toward the chest before it; the win itself was
  // counted with the level it gave.
  SuccessView* Win(int won, int chests) {
    UserData& data = UserInfoManager::Instance().Data();
    // Both counts are stored one higher than the arguments: Win(3, 4) stores player level 4 and 5
    // chest wins, and the screen then speaks of level 3 as complete and fills the chest.
    data.SetPlayerLevel(won + 1, false);
    data.SetPlayerChestBonusFinishLevel(chests + 1, false);
    views->ShowView<SuccessView>(SuccessViewArgs{});
    // Null means the screen did not show before the wait gave up, so callers assert the pointer
    // before using it.
    return FramesUntil([&] { return views->IsViewShow<SuccessView>(); }) ? views->GetView<SuccessView>() : nullptr;
  }
  static std::string TextOf(const engine::Ref<engine::Text>& text) { return text ? text->text : "<none>"; }
};

TEST_F(SuccessViewTest, AWinBelowTheChestMovesTheSliderOverASecondFromTheCountBeforeIt) {
  SuccessView* view = Win(3, 3);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(TextOf(view->TxtLevelName), "Level 3 Complete!");
  engine::Slider* slider = view->chestSlider.Get();
  // The stored count is already 4, yet the label starts from the count before the win.
  EXPECT_EQ(TextOf(view->_txtChestProgress), "3/5");
  Seconds(0.5f);
  // The slider moves from 3/5 = 0.6 to 4/5 = 0.8. Half a second in, it must lie strictly between
  // the two, which leaves the shape of the movement open.
  EXPECT_GT(slider->Value(), 0.6f);
  EXPECT_LT(slider->Value(), 0.8f);
  EXPECT_EQ(UserInfoManager::chest_finish_level(), 4) << "counted with the win, not when the slider ends";
  // Brings the total to 1.05 seconds, just past the one-second movement, so the end value can be
  // checked exactly.
  Seconds(0.55f);
  EXPECT_FLOAT_EQ(slider->Value(), 0.8f);
  EXPECT_EQ(TextOf(view->_txtChestProgress), "4/5");
  EXPECT_EQ(UserInfoManager::chest_finish_level(), 4);
  EXPECT_FALSE(views->IsViewShow<ChestView>());
}

// A full chest stays owed until its reward is granted: a quit on the chest screen offers it again.
TEST_F(SuccessViewTest, TheWinThatFillsTheChestOpensItAndItsClaimStartsTheNextChest) {
  SuccessView* view = Win(3, 4);
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->btnMainLevel->Interactable());
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<ChestView>(); }, 120));
  EXPECT_EQ(TextOf(view->_txtChestProgress), "5/5");
  EXPECT_EQ(UserInfoManager::chest_finish_level(), 5) << "not used before it is claimed";
  EXPECT_EQ(ChestConfig::CurChestID(), 1);
  ChestView* chest = views->GetView<ChestView>();
  EXPECT_EQ(TextOf(chest->_txtBtnCoinNum), "3") << "the chest that was filled";
  EXPECT_FALSE(view->btnMainLevel->Interactable()) << "the chain waits for the chest screen";

  // The claim is pressed once its button group has become fully opaque.
  ASSERT_TRUE(FramesUntil([&] { return chest->_btnCanvasGroup->alpha == 1; }, 120));
  const int coins = UserInfoManager::Instance().Gold();
  chest->_btnClaim->onClick.Invoke();
  // No frame runs between the click and these checks, so the claim handler itself must pay the 3
  // coins, reset the count and move on to chest 2.
  EXPECT_EQ(UserInfoManager::Instance().Gold(), coins + 3);
  EXPECT_EQ(UserInfoManager::chest_finish_level(), 0) << "used with its reward";
  EXPECT_EQ(ChestConfig::CurChestID(), 2);
  ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<ChestView>(); }, 400));
  ASSERT_TRUE(FramesUntil([&] { return view->btnMainLevel->Interactable(); }, 120));
}

TEST_F(SuccessViewTest, TheRatingRuleLogsWhyItAsksForNothingAndTheButtonsUnlock) {
  SuccessView* view = Win(3, 0);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(FramesUntil([&] { return view->btnMainLevel->Interactable(); }, 200));
  // With three levels won and four required, the level condition fails first and its log line
  // carries both numbers.
  EXPECT_NE(logs.find("[Rate]::关卡没达到，finish_games[config:4,user:3]"), std::string::npos) << logs;
  EXPECT_FALSE(views->IsViewShow<RateView>());
  EXPECT_EQ(view->Steps().Count(), 0u) << "the chain is over";
  EXPECT_EQ(TextOf(view->mainPlayText), "Level 4");
}

TEST_F(SuccessViewTest, TheRatingRuleOpensTheDialogOnlyWhenEveryGapIsMet) {
  struct Case {
    bool rated, shown;
    int gapDays, daysSincePrompt, won;
    const char* logged;  // empty: the rating dialog opens
  };
  // Apart from the first row, each logged row names the condition that stops the dialog: 3 levels
  // won of 4, 2 days since the last prompt of 7, 0 gap days of 1. The first row is a player who
  // has already rated; after 7 days the rule logs an attempt at the system's rating window, and
  // the game's own dialog stays closed.
  const Case cases[] = {
      {true, true, 3, 7, 20, "[Rate]::虽然完成评分，但是满足超出天数限制，尝试弹出系统评分窗口"},
      {false, false, 3, 0, 3, "[Rate]::关卡没达到，finish_games[config:4,user:3]"},
      {false, true, 3, 2, 20, "[Rate]::间隔天数没达到，last_pop_gap_days[config:7,user:2]"},
      {false, false, 0, 9, 20, "[Rate]::登录天数没达到，gap_days[config:1,user:0]"},
      {false, true, 1, 7, 20, ""},
  };
  for (const Case& c : cases) {
    LocalUserInfo& local = UserInfoManager::Instance().LocalUserData();
    local.SetHasFinishRate(c.rated);
    local.SetHasShowRate(c.shown);
    local.SetGapDays(c.gapDays);
    local.SetLastPopRateGameTime(TimeUtility::GetCurrentTime().AddDays(-c.daysSincePrompt));
    // Cleared for each row, otherwise a line logged by an earlier case could satisfy this one's
    // search.
    logs.clear();
    SuccessView* view = Win(c.won, 0);
    ASSERT_NE(view, nullptr);
    const bool dialog = std::string(c.logged).empty();
    // Stops at whichever outcome comes first, the dialog or the unlocked buttons; the checks below
    // decide whether it was the right one.
    FramesUntil([&] { return views->IsViewShow<RateView>() || view->btnMainLevel->Interactable(); }, 200);
    EXPECT_EQ(views->IsViewShow<RateView>(), dialog) << c.logged;
    if (!dialog) EXPECT_NE(logs.find(c.logged), std::string::npos) << c.logged;
    EXPECT_EQ(view->btnMainLevel->Interactable(), !dialog) << "the chain waits for the dialog";
    // Both screens must be gone before the next row, or its wait for SuccessView could be met by
    // the one still showing.
    views->TryCloseView<RateView>();
    views->CloseView<SuccessView>();
    FramesUntil([&] { return !views->IsViewShow<SuccessView>() && !views->IsViewShow<RateView>(); }, 60);
  }
}

TEST_F(SuccessViewTest, WinningTheLastLevelOfAGradePlaysTheGradeUpAfterTheButtons) {
  // Level 10 is set first to confirm that it belongs to grade 1; Win(10, 0) then stores level 11,
  // which belongs to grade 2.
  UserInfoManager::Instance().Data().SetPlayerLevel(10, false);
  ASSERT_EQ(GlorySystem::CurrentPlayerGradeConfig().grade, 1);
  UserInfoManager::Instance().LocalUserData().SetHasFinishRate(true);  // no rating on the way
  // A player who has rated can still reach the system's rating window after 7 days, so the last
  // prompt is dated now.
  UserInfoManager::Instance().LocalUserData().SetLastPopRateGameTime(TimeUtility::GetCurrentTime());
  SuccessView* view = Win(10, 0);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->_gloryLabel->ShownGrade(), 1) << "the badge of the level just won";
  ASSERT_TRUE(FramesUntil([&] { return view->btnMainLevel->Interactable(); }, 200));
  EXPECT_EQ(GlorySystem::CurrentPlayerGradeConfig().grade, 2);
  EXPECT_EQ(Count("level_up"), 1);
  Seconds(1.0f);
  EXPECT_EQ(view->_gloryLabel->ShownGrade(), 2) << "the animation shows the new badge";
}

TEST_F(SuccessViewTest, PastTheLastMainLevelEveryNextLabelSaysComingSoon) {
  SuccessView* view = Win(100000, 0);
  ASSERT_NE(view, nullptr);
  const std::string soon = ILTranslate::Translate("btn_come_soon");
  EXPECT_EQ(TextOf(view->mainPlayText), soon);
  EXPECT_EQ(TextOf(view->hardPlayText), soon);
  EXPECT_EQ(view->_transNormalDifficult->GetGameObject()->GetComponentInChildren<engine::Text>()->text, soon);
}

TEST_F(SuccessViewTest, ACompletedTaskShowsItsBadgeOnlyWithTasksSwitchedOn) {
  const std::string icon = (dir.Path() / "task.png").string();
  ASSERT_TRUE(engine::ImageCodec::SavePng(engine::Texture(8, 8), icon));
  // The lambda holds its own copy of the path, because the static hook can be called after this
  // local string is gone.
  TaskSettlementWidget::CompletedTaskIconPath = [icon] { return std::optional<std::string>(icon); };
  for (bool tasksOn : {false, true}) {
    Remote({{"function_remote_config", tasksOn ? R"({"isOpenTask":true})" : R"({"isOpenTask":false})"}});
    SuccessView* view = Win(3, 0);
    ASSERT_NE(view, nullptr);
    engine::CanvasGroup* badge = view->taskSettlementWidget->_taskBgCanvasGroup.Get();
    bool badgeShown = false;
    FramesUntil([&] {
      // The badge is sampled on each frame and remembered, so one that fades out again before the
      // buttons unlock still counts.
      badgeShown = badgeShown || badge->alpha == 1;
      return view->btnMainLevel->Interactable();
    }, 400);
    EXPECT_TRUE(view->btnMainLevel->Interactable());
    EXPECT_EQ(badgeShown, tasksOn);
    EXPECT_NE(view->taskSettlementWidget->_taskIconImage->sprite, nullptr) << "the icon loads either way";
    EXPECT_EQ(view->task->ActiveSelf(), tasksOn);
    views->CloseView<SuccessView>();
    FramesUntil([&] { return !views->IsViewShow<SuccessView>(); }, 60);
  }
}

// Before the tasks open the entry shows its lock and answers with the bubble; after, it opens them.
TEST_F(SuccessViewTest, TheDailyTasksEntryIsLockedWithItsBubbleUntilTheTasksOpen) {
  Remote({{"function_remote_config", R"({"isOpenTask":true})"}});
  // One win on either side of the limit: 3 leaves the tasks locked, 11 is past 10 and opens them.
  for (int won : {3, 11}) {
    SCOPED_TRACE(won);
    SuccessView* view = Win(won, 0);
    ASSERT_NE(view, nullptr);
    FramesUntil([&] { return view->btnMainLevel->Interactable(); }, 400);
    const bool open = won > 10;
    engine::GameObject* entry = view->_taskButton->GetGameObject();
    engine::GameObject* bubble = view->GetGameObject()->Find("SafeArea/Task/TaskPanel/TaskBubble");
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(entry->ActiveInHierarchy());
    EXPECT_EQ(entry->Find("Lock")->ActiveSelf(), !open);
    EXPECT_FALSE(bubble->ActiveSelf());
    view->_taskButton->onClick.Invoke();
    // One frame is enough for the click's result to show: the bubble while locked, the task screen
    // once open.
    Step();
    EXPECT_EQ(bubble->ActiveSelf(), !open);
    EXPECT_EQ(views->IsViewShow<TaskView>(), open);
    Seconds(3);
    EXPECT_FALSE(bubble->ActiveSelf()) << "the bubble says its piece and goes";
    views->CloseView<TaskView>();
    views->CloseView<SuccessView>();
    FramesUntil([&] { return !views->IsViewShow<SuccessView>() && !views->IsViewShow<TaskView>(); }, 60);
  }
}

TEST_F(SuccessViewTest, RightToLeftLabelsPutTheNumberFirst) {
  ILTranslate::ChangeLanguage(ILLanguage::Arabic);
  SuccessView* view = Win(11, 0);
  ASSERT_NE(view, nullptr);
  const std::string label = TextOf(view->mainPlayText);
  // rfind with start position 0 matches at the very beginning or not at all; winning level 11
  // makes the next number 12.
  EXPECT_EQ(label.rfind("12 ", 0), 0u) << label;
}

}  // namespace
}  // namespace game
