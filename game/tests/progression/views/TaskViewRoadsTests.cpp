// [TaskView] the roads out of a task row: the rewarded ad of the video task and the go button
// that plays the next main level, on the local ad network and the packaged pictures.
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "game/catalogue/MainLevelManager.h"
#include "game/foundation/CoroutineTools.h"
#include "game/foundation/ViewWidgets.h"
#include "game/play/views/ADLoadingView.h"
#include "game/play/views/LevelView.h"
#include "game/progression/DailyTask.h"
#include "game/progression/TaskManager.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/MainView.h"
#include "game/progression/views/TaskItem.h"
#include "game/progression/views/TaskView.h"
#include "game/progression/views/TipView.h"
#include "game/tests/play/PlayFixture.h"
#include "platform/adnetwork/TestAdNetwork.h"

namespace game {
namespace {

using platform::adnetwork::TestAdNetwork;
using Kind = EDailyTaskConfiguration;

// Fixture with a fixed list of three tasks and a short test ad, built on the play fixture because
// the go button leads into a real level.
class TaskViewRoadsTest : public testing::PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    engine::GameObject::Create("CoroutineTools")->AddComponent<CoroutineTools>();
    // In each entry the first value is the task's kind and the second its target: 4 is the video
    // task with one ad to watch, 8 the main-level task and 2 the hint task.
    Remote({{"new_daily_task", R"([["4","1","20","Daily_icon_ad.png"],["8","5","2","Daily_icon_level.png"],)"
                                 R"(["2","5","10","Daily_icon_hints.png"]])"}});
    // Runs after the remote list is in place, since the tasks are built from it.
    TaskManager::InitDailyTaskData();
    TestAdNetwork::Instance().GetSettings().adDuration = 1;
  }
  // Finds the first row whose task has the given kind, or null. The task view must already exist,
  // as it is used without a check.
  TaskItem* Row(Kind kind) {
    TaskView* view = views->GetView<TaskView>();
    for (auto& row : view->taskItems)
      if (row->Task()->taskID == kind) return row.Get();
    return nullptr;
  }
  static bool Shown(engine::Button* button) { return button && button->GetGameObject()->ActiveSelf(); }
};

TEST_F(TaskViewRoadsTest, TheVideoRowShowsTheAdMarkUntilTheAdPaysThenOffersTheClaim) {
  // The ad network is brought up before the screen opens, so that an ad can be played when the row
  // is tapped.
  AdsUp();
  views->ShowView<TaskView>();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<TaskView>(); }));
  TaskItem* ad = Row(Kind::watchVideo);
  ASSERT_NE(ad, nullptr);
  EXPECT_TRUE(ad->claimButtonADImage->ActiveSelf());

  ad->rewardButton->onClick.Invoke();
  ASSERT_TRUE(FramesUntil([] { return TestAdNetwork::Instance().IsShowing(); }, 120));
  EXPECT_EQ(TestAdNetwork::Instance().ShowingPlacement(), "daily_task");
  // The test ad lasts 1 second, so after 1.1 seconds it has run its full length before it is
  // closed.
  Seconds(1.1f);
  TestAdNetwork::Instance().CloseAd();
  // The reward arrives some frames after the ad closes. Only then does the row swap its go button
  // and ad mark for the claim button.
  ASSERT_TRUE(FramesUntil([&] { return ad->Task()->status == EDailyTaskStatus::Complete; }, 60));
  EXPECT_EQ(ad->textTaskSchedule->text, "1 / 1");
  EXPECT_TRUE(Shown(ad->claimButton.Get()));
  EXPECT_FALSE(Shown(ad->rewardButton.Get()));
  EXPECT_FALSE(ad->claimButtonADImage->ActiveSelf());
  EXPECT_EQ(Analytics::ParameterOf(*Last("daily_task_item_clk"), "item_category"), "play");
}

TEST_F(TaskViewRoadsTest, TheGoButtonPlaysTheNextMainLevelAndClosesTheTasksAndTheHomeScreen) {
  Remote({});
  UserInfoManager::Instance().Data().SetPlayerLevel(3, false);
  // The home screen is shown under the tasks so that the test can see both of them close.
  views->ShowView<MainView>(MainViewArgs{false});
  views->ShowView<TaskView>();
  // Waits for the opening animation too, so that the tap falls on a screen that is ready for it.
  ASSERT_TRUE(FramesUntil([&] {
    return views->IsViewShow<TaskView>() && !views->GetView<TaskView>()->IsPlayingAnimation() &&
           views->IsViewShow<MainView>();
  }));
  Row(Kind::playMainLevel)->rewardButton->onClick.Invoke();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<LevelView>(); }));
  // The level appears first and the two screens may take further frames to go, so their closing is
  // waited for separately.
  EXPECT_TRUE(FramesUntil([&] { return !views->IsViewShow<TaskView>() && !views->IsViewShow<MainView>(); }));
}

TEST_F(TaskViewRoadsTest, TheGoButtonAtTheLastLevelShowsTheTipInstead) {
  // At the highest level there is no next one to play, which is the case the tip is for.
  UserInfoManager::Instance().Data().SetPlayerLevel(MainLevelManager::MaxLevel(), false);
  views->ShowView<TaskView>();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<TaskView>(); }));
  // The hint task's go button takes the same road to the next main level, so it meets the same
  // limit.
  Row(Kind::useHide)->rewardButton->onClick.Invoke();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<TipView>(); }, 60));
  EXPECT_FALSE(views->IsViewShow<LevelView>());
  // The task screen stays open under the tip, as no level has replaced it.
  EXPECT_TRUE(views->IsViewShow<TaskView>());
}

}  // namespace
}  // namespace game
