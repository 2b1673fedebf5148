// [TaskManager] the daily tasks: the built-in list, progress and completion, the rebuild that keeps
// progress by (kind, target), the period reset, validity, sorting and the stored record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/storage/FileSystem.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/catalogue/GameConfig.h"
#include "game/catalogue/RemoteConfigManager.h"
#include "game/catalogue/SpecialLevelManager.h"
#include "game/catalogue/SpecialLocalData.h"
#include "game/play/LevelManager.h"
#include "game/progression/DailyTask.h"
#include "game/progression/DailyTaskConfiguration.h"
#include "game/progression/TaskManager.h"
#include "game/progression/UserInfoManager.h"
#include "game/tests/FoundationFixture.h"
#include "game/tests/catalogue/SpecialFixture.h"

namespace game {
namespace {

using mavo::sdk::framework::LegacySDKProxy;
using Kind = EDailyTaskConfiguration;
using Status = EDailyTaskStatus;

// Runs the static TaskManager and its stored TaskSystemData record through the start-up build,
// progress, claiming and the rebuild after a fetch, on a clock and remote values the tests set. A
// usual test sets remote text with Remote, builds with InitDailyTaskData, reports progress, then
// reads the list through Listed or a single task through First. Restart drops what is in memory
// but leaves the file, so the next build shows what was really stored. The order matters: progress
// or a fetch that comes before the build has no effect.
class TaskManagerTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    UserInfoManager::Instance().InitLocalUserData();
  }
  void TearDown() override {
    // The remote values are static and outlive the fixture, so they are cleared here; otherwise
    // the next test would start with this one's lists and switches.
    LegacySDKProxy::SetRemoteValues(std::nullopt);
    FoundationTest::TearDown();
  }
  // Remote values, with the records read from them read again.
  static void Remote(std::map<std::string, std::string> values) {
    LegacySDKProxy::SetRemoteValues(std::move(values));
    // Must follow the new values: GameConfig holds records already read, so a switch such as
    // isOpenEvent would otherwise keep its earlier answer.
    GameConfig::Reset();
  }

  // The current tasks as "kind:progress/target:status".
  static std::vector<std::string> Listed() {
    std::vector<std::string> out;
    for (const auto& t : TaskManager::DailyTasks())
      out.push_back(DailyTaskKindName(t->taskID) + ":" + std::to_string(t->taskSchedule) + "/" +
                    std::to_string(t->taskTarget) + ":" + std::to_string(static_cast<int>(t->status)));
    return out;
  }
  // Hands back the live task, not a copy, so a test sees later progress on it. It gives null when
  // nothing matches, and after Restart it has to be called again, because the old pointer belongs
  // to the list before.
  static std::shared_ptr<DailyTask> First(Kind kind, int target) {
    for (const auto& t : TaskManager::DailyTasks())
      if (t->taskID == kind && t->taskTarget == target) return t;
    return nullptr;
  }
  // A fresh process: the manager and the stored record read again from the file.
  static void Restart() {
    // Both have to go: with the record's instance left in place, the next build would work from
    // memory and prove nothing about the file.
    TaskManager::Reset();
    TaskSystemData::ResetInstance();
  }
};

TEST_F(TaskManagerTest, TheBuiltInListGivesSevenTasksAndIsTheRemoteDefault) {
  TaskManager::InitDailyTaskData();
  ASSERT_TRUE(TaskManager::IsReadData());
  // Three playMainLevel tasks differ just in their target, which is why a task is identified by
  // kind and target together.
  EXPECT_EQ(Listed(), (std::vector<std::string>{"logGame:0/1:0", "watchVideo:0/1:0", "playMainLevel:0/5:0",
                                                 "playMainLevel:0/10:0", "playMainLevel:0/20:0", "useHide:0/5:0",
                                                 "playEventLevel:0/5:0"}));
  EXPECT_EQ(RemoteConfigManager::GetDefaultValue<std::string>("new_daily_task", ""),
            DailyTaskConfiguration::GetDefaultTask());
  EXPECT_EQ(DailyTaskConfiguration::GetDefaultTask().find("[\n  [\n    \"1\""), 0u) << "indented rows of texts";
}

TEST_F(TaskManagerTest, WithEventsSwitchedOffTheEventTaskIsStoredButNeitherListedNorCounted) {
  Remote({{"function_remote_config", R"({"isOpenEvent":false})"}});
  TaskManager::InitDailyTaskData();
  EXPECT_EQ(TaskSystemData::Instance().dailyTasks.size(), 7u);
  EXPECT_EQ(TaskManager::DailyTasks().size(), 6u);
  TaskManager::AddTaskSchedule(Kind::playEventLevel, 1);
  // Looks at the stored record rather than the listed tasks, since the event task is missing from
  // the list and wrongly added progress would go unnoticed there.
  for (const auto& t : TaskSystemData::Instance().dailyTasks) EXPECT_EQ(t->taskSchedule, 0);
}

TEST_F(TaskManagerTest, ProgressStopsAtTheTargetCompletesAndMarksTheLevelsTask) {
  TaskManager::InitDailyTaskData();
  auto five = First(Kind::playMainLevel, 5);
  ASSERT_NE(five, nullptr);
  TaskManager::AddTaskSchedule(Kind::playMainLevel, 4);
  EXPECT_EQ(five->taskSchedule, 4);
  EXPECT_EQ(five->status, Status::NoComplete);
  EXPECT_EQ(LevelManager::Instance().ThisLevelCompletedTask, nullptr);

  // 4 + 3 = 7: the task with target 5 is cut to 5 and completes, while the one with target 10
  // takes the full 7.
  TaskManager::AddTaskSchedule(Kind::playMainLevel, 3);
  EXPECT_EQ(five->taskSchedule, 5) << "never 7";
  EXPECT_EQ(five->status, Status::Complete);
  EXPECT_EQ(LevelManager::Instance().ThisLevelCompletedTask, five);
  EXPECT_EQ(First(Kind::playMainLevel, 10)->taskSchedule, 7) << "every task of the kind counts";
  EXPECT_EQ(TaskManager::DailyTasks().front(), five) << "complete tasks sort first";

  TaskManager::AddTaskSchedule(Kind::playMainLevel, 1);
  EXPECT_EQ(five->taskSchedule, 5) << "a complete task ignores progress";

  Restart();
  TaskManager::InitDailyTaskData();
  EXPECT_EQ(First(Kind::playMainLevel, 5)->status, Status::Complete) << "progress is stored";
  // The last single step still reached this task: 7 + 1 = 8, though the five-level task was
  // already complete.
  EXPECT_EQ(First(Kind::playMainLevel, 10)->taskSchedule, 8);
}

TEST_F(TaskManagerTest, ProgressBeforeTheListIsReadIsDropped) {
  TaskManager::AddTaskSchedule(Kind::useHide, 1);
  // The early call is not queued for the build, so progress must be reported after
  // InitDailyTaskData.
  TaskManager::InitDailyTaskData();
  EXPECT_EQ(First(Kind::useHide, 5)->taskSchedule, 0);
}

TEST_F(TaskManagerTest, ClaimPaysOnlyACompleteTaskOnceAndListsItLast) {
  TaskManager::InitDailyTaskData();
  auto ad = First(Kind::watchVideo, 1);
  // GetAwardIcon is no plain getter: on a complete task it returns the coins and moves the status
  // to GetAward, so a second call gives 0.
  EXPECT_EQ(ad->GetAwardIcon(), 0) << "not complete: nothing paid, nothing changed";
  EXPECT_EQ(ad->status, Status::NoComplete);
  TaskManager::AddTaskSchedule(Kind::watchVideo, 1);
  EXPECT_EQ(ad->GetAwardIcon(), 20);
  EXPECT_EQ(ad->status, Status::GetAward);
  EXPECT_EQ(ad->GetAwardIcon(), 0);

  // Same day: stays claimed and is built last; next day: back with no progress.
  Restart();
  TaskManager::InitDailyTaskData();
  EXPECT_EQ(TaskManager::DailyTasks().back()->taskID, Kind::watchVideo);
  EXPECT_EQ(TaskManager::DailyTasks().back()->status, Status::GetAward);
  EXPECT_EQ(TaskSystemData::Instance().dailyTasks.back()->taskID, Kind::watchVideo) << "stored with claimed last";

  // One second past midnight is enough; the reset goes by the calendar day, not by 24 hours
  // passed. The clock is moved before the restart so that the build already sees the new day.
  SetNow(2024, 3, 6, 0, 0, 1);
  Restart();
  TaskManager::InitDailyTaskData();
  // Looked up again, because the earlier pointer still refers to the claimed task from before the
  // restarts.
  auto reset = First(Kind::watchVideo, 1);
  EXPECT_EQ(reset->status, Status::NoComplete);
  EXPECT_EQ(reset->taskSchedule, 0);
}

TEST_F(TaskManagerTest, ANextDayBuildResetsProgressOnTheInjectedClock) {
  TaskManager::InitDailyTaskData();
  TaskManager::AddTaskSchedule(Kind::useHide, 3);
  // The same day an hour before midnight keeps it.
  SetNow(2024, 3, 5, 23, 59, 0);
  Restart();
  TaskManager::InitDailyTaskData();
  EXPECT_EQ(First(Kind::useHide, 5)->taskSchedule, 3);
  // Exactly one year later, on the same day of the year.
  SetNow(2025, 3, 5, 12, 0, 0);
  // Month and day match the stored date here, so a comparison that left out the year would wrongly
  // keep the 3.
  Restart();
  TaskManager::InitDailyTaskData();
  EXPECT_EQ(First(Kind::useHide, 5)->taskSchedule, 0);
}

TEST_F(TaskManagerTest, TheRebuildAfterAFetchKeepsProgressByKindAndTarget) {
  TaskManager::InitDailyTaskData();
  TaskManager::AddTaskSchedule(Kind::playMainLevel, 3);
  TaskManager::AddTaskSchedule(Kind::useHide, 2);

  // The five-level task becomes six: that task starts again; the hint task keeps its progress.
  Remote({{"daily_task_V300", R"([["8","6","2","Daily_icon_level.png"],["2","5","10","Daily_icon_hints.png"],)"
                              R"(["2","5","4","Daily_icon_hints.png"]])"}});
  // Each row holds kind, target, coins and image. The stored progress of 3 belongs to target 5, so
  // the new target 6 finds no match and starts at 0.
  TaskManager::OnRemoteConfigFetchSuccess();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"playMainLevel:0/6:0", "useHide:2/5:0", "useHide:2/5:0"}));
  // Two rows of one kind and target both take the first stored match, then count apart.
  auto rows = TaskManager::DailyTasks();
  // The two hint rows pay 10 and 4 coins and must be separate objects; if they shared one, the
  // step added to the first would show in the second as well.
  EXPECT_NE(rows[1], rows[2]);
  rows[1]->AddTaskSchedule(1);
  EXPECT_EQ(rows[2]->taskSchedule, 2);
}

TEST_F(TaskManagerTest, ABadRemoteListFallsBackToTheBuiltInOne) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> remote;
    std::size_t listed;
  };
  // A row that is too short or has unreadable coins discards the whole remote list, giving the
  // built-in seven. An unreadable id costs just its own row: of the two rows in the last case, one
  // stays listed.
  const std::vector<Case> cases = {
      {"no list", {}, 7},
      {"empty array", {{"daily_task_V300", "[]"}}, 7},
      {"not JSON", {{"daily_task_V300", "[[\"8\","}}, 7},
      {"short row", {{"daily_task_V300", R"([["8","6","2"]])"}}, 7},
      {"coins not a number", {{"daily_task_V300", R"([["8","6","x","a.png"]])"}}, 7},
      {"bad id becomes an invalid task", {{"daily_task_V300", R"([["eight","6","2","a.png"],["3","4","1","b.png"]])"}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Remote({});
    // The start-up build has to come first with no remote list, because a fetch before it is
    // ignored and the case would test nothing.
    TaskManager::InitDailyTaskData();
    Remote(c.remote);
    TaskManager::OnRemoteConfigFetchSuccess();
    EXPECT_EQ(TaskManager::DailyTasks().size(), c.listed);
  }
}

TEST_F(TaskManagerTest, AFetchBeforeTheStartUpBuildDoesNothing) {
  Remote({{"daily_task_V300", R"([["3","4","1","b.png"]])"}});
  TaskManager::OnRemoteConfigFetchSuccess();
  EXPECT_FALSE(TaskManager::IsReadData());
  // Not even an empty record may be written, or the later start-up build would find a file that no
  // build had made.
  EXPECT_FALSE(engine::FileSystem::IsFile(TaskSystemData::FilePath()));
}

TEST_F(TaskManagerTest, ValidityFollowsKindsSwitchesAndLevelsLeft) {
  auto make = [](Kind kind, int target, int progress = 0) {
    DailyTask task(kind, target, 1, "a.png");
    task.taskSchedule = progress;
    return task;
  };
  EXPECT_FALSE(DailyTaskConfiguration::IsTaskAdd(make(Kind::None, 1)));
  EXPECT_FALSE(DailyTaskConfiguration::IsTaskAdd(make(Kind::playAtlasLevel, 1)));
  // A number outside the enum, as a remote row could carry, is refused like None.
  EXPECT_FALSE(DailyTaskConfiguration::IsTaskAdd(make(static_cast<Kind>(42), 1)));
  EXPECT_TRUE(DailyTaskConfiguration::IsTaskAdd(make(Kind::scaleImage, 3)));
  Remote({{"function_remote_config", R"({"isOpenEvent":false,"isOpenAtlasSystem":false})"}});
  EXPECT_FALSE(DailyTaskConfiguration::IsTaskAdd(make(Kind::playEventLevel, 5)));
  // With the atlas switch off even a finished task (5 of 5) is refused, so the switch outweighs
  // progress.
  EXPECT_FALSE(DailyTaskConfiguration::IsTaskAdd(make(Kind::playSpecialLevel, 5, 5)));
  Remote({{"function_remote_config", R"({"isOpenEvent":true,"isOpenAtlasSystem":true})"}});
  EXPECT_TRUE(DailyTaskConfiguration::IsTaskAdd(make(Kind::playEventLevel, 5)));
  EXPECT_TRUE(DailyTaskConfiguration::IsTaskAdd(make(Kind::playSpecialLevel, 5, 5))) << "nothing left to do";
  // Three more pictures are needed (5 - 2) and none are left, so the task could not be finished.
  EXPECT_FALSE(DailyTaskConfiguration::IsTaskAdd(make(Kind::playSpecialLevel, 5, 2)))
      << "no special picture is left to play";
  // Five special pictures, one played: four are left.
  SpecialLevelManager::Instance().SetSpecialLevelConfig(testing::SpecialListOf(5));
  SpecialLocalData::Instance().SpecialData.PlayedLevelCount = 1;
  // Needs 5 - 1 = 4 and exactly 4 are left, so it is still valid; with no progress it needs 5 and
  // is refused.
  EXPECT_TRUE(DailyTaskConfiguration::IsTaskAdd(make(Kind::playSpecialLevel, 5, 1)));
  EXPECT_FALSE(DailyTaskConfiguration::IsTaskAdd(make(Kind::playSpecialLevel, 5, 0)));
  // The four special pictures left do not limit a main level task, even with target 20.
  EXPECT_TRUE(DailyTaskConfiguration::IsTaskAdd(make(Kind::playMainLevel, 20)));
}

TEST_F(TaskManagerTest, DisplayNamesPutTheTargetWhereTheKindHasOne) {
  EXPECT_EQ(DailyTaskConfiguration::GetTaskNameDetail(DailyTask(Kind::playMainLevel, 10, 3, "a.png")),
            "Pass 10 levels");
  EXPECT_EQ(DailyTaskConfiguration::GetTaskNameDetail(DailyTask(Kind::logGame, 1, 3, "a.png")),
            "Log in to the game");
  // A kind without a display text gives an empty string; IsTaskAdd refuses this kind too.
  EXPECT_EQ(DailyTaskConfiguration::GetTaskNameDetail(DailyTask(Kind::playAtlasLevel, 1, 3, "a.png")), "");
}

TEST_F(TaskManagerTest, TheStoredRecordIsCheckedWhenReadAndKeepsTheLocalOffset) {
  // Set before the record is first read, because reading converts the stored times to this offset.
  engine.GetClock().SetLocalOffset(std::chrono::minutes(120));
  // Both rows contradict themselves: the first has progress 9 of 5 but status 0, the second has
  // status 2 with 2 of 5. Reading cuts the first to 5 and completes it, and sets the second back
  // to not complete.
  const std::string text = R"({"dailyTasks": [
    {"taskID": 2, "awardIcon": 10, "taskTarget": 5, "taskSchedule": 9, "imageName": "a.png", "status": 0,
     "timeType": 0, "dateTime": "2024-03-05T18:00:00.0000000+01:00"},
    {"taskID": 3, "awardIcon": 1, "taskTarget": 5, "taskSchedule": 2, "imageName": "b.png", "status": 2,
     "timeType": 0, "dateTime": "2024-03-05T19:00:00.0000000+02:00"}]})";
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(TaskSystemData::FilePath(), text, nullptr));
  // This first Instance call reads the file, so the text has to be written before it.
  const auto& tasks = TaskSystemData::Instance().dailyTasks;
  ASSERT_EQ(tasks.size(), 2u);
  EXPECT_EQ(tasks[0]->taskSchedule, 5);
  EXPECT_EQ(tasks[0]->status, Status::Complete);
  EXPECT_EQ(tasks[1]->status, Status::NoComplete);
  // 18:00 at +01:00 is 19:00 at the clock's +02:00.
  EXPECT_EQ(tasks[0]->dateTime.Hour(), 19);
  const std::string saved = *engine::FileSystem::ReadText(TaskSystemData::FilePath());
  EXPECT_NE(saved.find("\"dateTime\": \"2024-03-05T19:00:00.0000000+02:00\""), std::string::npos) << saved;
  // The text written above opens with its key on the same line as the brace, so finding the key on
  // an indented line shows that reading also saved the corrected record.
  EXPECT_NE(saved.find("\n  \"dailyTasks\""), std::string::npos) << "indented";
}

}  // namespace
}  // namespace game
