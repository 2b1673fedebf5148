// The level manager on the real play screen: lives, finds and hints, and the success, skip and
// failure chains with their analytics, play counts and end screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/Async.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Json.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/WriteGroup.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/catalogue/PackageLevelConfig.h"
#include "game/progression/DailyTask.h"
#include "game/progression/TaskManager.h"
#include "game/catalogue/NetworkTools.h"
#include "game/collections/EventManager.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/GameEvents.h"
#include "game/play/views/LevelWarnView.h"
#include "game/play/views/QuitLevelView.h"
#include "game/play/views/SuccessView.h"
#include "framework/gameservices/Achievements.h"
#include "framework/gameservices/GameServicePackage.h"
#include "game/progression/PlayerNoFinishLevelData.h"
#include "game/progression/views/MainView.h"
#include "game/tests/play/PlayFixture.h"

namespace game {
namespace {

// Plays packaged levels on the play screen and checks what a win, a skip, a failure or an exit
// leaves behind: the view shown, the player's level, the play statistics and the analytics events.
// The helpers call LevelManager's click methods directly, so no touch input is involved, and the
// tests then run frames until the animations and view changes have happened. Remote values, lives
// and the achievements package are set before a level starts. Tests on a three-picture stage wait
// with AtPicture before they act on a picture, since the view moves from one board to the next
// over several frames.
class LevelManagerTest : public testing::PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    // Counts the events that are sent, not the calls made, so a tap the manager ignores leaves the
    // counter as it was.
    EventMgr::Instance().AddListener<EventDiffClick>(
        EventDelegate<EventDiffClick>([this](const EventDiffClick&) { ++diffClicks; }));
    EventMgr::Instance().AddListener<EventLevelSuccess>(
        EventDelegate<EventLevelSuccess>([this](const EventLevelSuccess&) { ++successes; }));
  }
  // Reached anew: its first use reads the level rules, which each test sets first.
  static LevelManager& Lm() { return LevelManager::Instance(); }
  void Miss() { Lm().ClickMiss({10, 10}, {-400, 300}, {}); }
  // Finds every difference not found yet, letting each find animation end.
  void FindAll() {
    // Difference ids start at 1, so the last one is DiffNum itself.
    for (int id = 1; id <= Lm().DiffNum(); ++id) {
      PictureDiff* diff = DiffArea(2, id);
      // A failed ASSERT returns from this helper only; the calling test goes on.
      ASSERT_NE(diff, nullptr);
      // Differences the test has already found are skipped, so FindAll can also finish a level
      // that is partly played.
      if (!diff->IsShow) Lm().ClickPictureDiff(*diff);
      Seconds(0.5f);
    }
  }
  // True once the play screen has moved to the stage's picture and its differences are up.
  bool AtPicture(const std::shared_ptr<HardLevelPictureAssets>& stage, int picture) {
    // The manager's picture id, the board's index and the first difference area must all agree;
    // any one of them alone could be true while the view is still moving.
    return FramesUntil([&] {
      return views->IsViewShow<LevelView>() && Lm().LevelID() == stage->GetPictureAsset(picture)->PictureId() &&
             views->GetView<LevelView>()->Board()->HardIndex() == picture && DiffArea(2, 1);
    }, 240);
  }
  // Puts the player on level 30, so a finished stage shows as level 31. Returns null when the
  // stage or its pictures are not loaded, and does not wait for the board: callers follow it with
  // AtPicture for picture 0.
  std::shared_ptr<HardLevelPictureAssets> StartStage() {
    UserInfoManager::Instance().Data().SetPlayerLevel(30, false);
    auto stage = PackagedStage(3, LevelType::Hard);
    if (!stage || !stage->IsAllAssetLoaded()) return nullptr;
    Lm().LoadLevel(stage, LevelType::Hard, nullptr, false);
    return stage;
  }
  int diffClicks = 0;
  int successes = 0;
};

TEST_F(LevelManagerTest, WithLivesOnTheLastLifeLogsZeroAndOpensTheOutOfLivesDialog) {
  Lives(true, 5);
  ASSERT_NE(StartMainLevel(12), nullptr);
  EXPECT_EQ(Lm().GetLevelLife(), 5);
  // Four misses take the lives from 5 to 1 and must not open the dialog; the fifth one does.
  for (int i = 0; i < 4; ++i) Miss();
  Step();
  EXPECT_EQ(Lm().GetLevelLife(), 1);
  EXPECT_FALSE(views->IsViewShow<LevelWarnView>());
  Miss();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<LevelWarnView>(); }, 30));
  EXPECT_NE(logs.find("[Level] Life Num : 0"), std::string::npos);
  EXPECT_EQ(LevelStatisticsData::ClickMissCount, 5);
  // The board cannot be moved or zoomed under the dialog; ResetLevelLife gives back the touch
  // control together with the lives.
  EXPECT_FALSE(views->GetView<LevelView>()->IsTouchScaleMoveEnabled());
  Lm().ResetLevelLife();
  EXPECT_EQ(Lm().GetLevelLife(), 5);
  EXPECT_TRUE(views->GetView<LevelView>()->IsTouchScaleMoveEnabled());
}

TEST_F(LevelManagerTest, WithLivesOffMissesCountButNeverTakeALife) {
  Lives(false, 3);
  ASSERT_NE(StartMainLevel(12), nullptr);
  // Five misses are more than the three lives, so if misses cost lives here the dialog would have
  // opened.
  for (int i = 0; i < 5; ++i) Miss();
  Step();
  EXPECT_EQ(Lm().GetLevelLife(), 3);
  EXPECT_EQ(LevelStatisticsData::ClickMissCount, 5);
  EXPECT_FALSE(views->IsViewShow<LevelWarnView>());
  EXPECT_EQ(logs.find("[Level] Life Num"), std::string::npos);
}

TEST_F(LevelManagerTest, WinningMainLevelTwelveEndsItAdvancesTheLevelAndOpensTheWinScreen) {
  Remote({});
  namespace gs = mavo::sdk::framework::gameservices;
  // The test keeps the package it installs, so that it can read the progress the win writes into
  // it.
  auto pkg = gs::GameServicePackage::Builder().UseLocalAchievements(gs::Achievements::AllAchievements()).Build();
  gs::GameServicePackage::InstallPackage(pkg);
  ASSERT_NE(StartMainLevel(12), nullptr);
  EXPECT_EQ(engine::Preferences::Instance().GetString("player_last_level_name", ""), "Main-12");
  // The entry is there while the level is unfinished; the win removes it, as checked further down.
  EXPECT_EQ(PlayerNoFinishLevelData::Instance().levelPlayedCountDic.count("Main-12"), 1u);
  const std::string pictureId = Lm().LevelID();
  ASSERT_FALSE(pictureId.empty());
  // Held here because the manager moves on after the win, and the asset is asked about its
  // unloading at the end.
  const std::shared_ptr<LevelAsset> won = Lm().CurLevelAsset();
  // Set by hand to see that the count reaches level_end as its revive parameter.
  Lm().ReviveCount = 2;
  FindAll();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<SuccessView>(); }, 180));

  EXPECT_EQ(successes, 1);
  EXPECT_EQ(diffClicks, Lm().DiffNum());
  const auto* end = Last("level_end");
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(Analytics::ParameterOf(*end, "result"), "success");
  EXPECT_EQ(Analytics::ParameterOf(*end, "level"), "12");  // the level just won, not the next one
  EXPECT_EQ(Analytics::ParameterOf(*end, "level_name"), "Main-12");
  EXPECT_EQ(Analytics::ParameterOf(*end, "difficulty"), "0");
  EXPECT_EQ(Analytics::ParameterOf(*end, "revive"), "2");
  EXPECT_EQ(Analytics::ParameterOf(*end, "item_id"), pictureId);
  const auto& events = Analytics::Events();
  // The second search starts at level_end, so a picture_end sent before it would not count.
  const auto endAt = std::find(events.begin(), events.end(), "level_end");
  ASSERT_NE(std::find(endAt, events.end(), "picture_end"), events.end()) << "picture_end follows level_end";
  EXPECT_EQ(Analytics::ParameterOf(*Last("picture_end"), "success"), "true");
  EXPECT_EQ(Count("level_first_end"), 0);

  EXPECT_EQ(UserInfoManager::Instance().Level(), 13);
  EXPECT_EQ(PlayerNoFinishLevelData::Instance().levelPlayedCountDic.count("Main-12"), 0u);
  EXPECT_EQ(LevelStatisticsData::LoadLevel, 1);
  const auto record = AchievementRecord(*pkg, "Object_Seeker_II");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->progress, 1);
  const SuccessViewArgs& args = views->GetView<SuccessView>()->ShownArgs();
  EXPECT_EQ(args.successLevelType, LevelType::Main);
  EXPECT_FALSE(args.unused);
  EXPECT_FALSE(views->IsViewShow<LevelView>());
  EXPECT_FALSE(won->IsAssetLoadComplete()) << "the picture is unloaded once the win screen shows";
  EXPECT_FALSE(EventManager::IsInitialized()) << "level 13 is not where the postcard events open";
}

TEST_F(LevelManagerTest, WinningTheLevelBeforeEventsOpenStartsThePostcardEvents) {
  // Winning level 12 brings the player to 13, the level at which this remote value opens the
  // events.
  Remote({{"events_open", "13"}});
  ASSERT_NE(StartMainLevel(12), nullptr);
  FindAll();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<SuccessView>(); }, 300));  // after the flight and the wave
  EXPECT_TRUE(EventManager::IsInitialized());
}

TEST_F(LevelManagerTest, TheLastFindBlocksTapsBeforeItsAnimationEnds) {
  Remote({});
  LevelView* view = StartMainLevel(12);
  ASSERT_NE(view, nullptr);
  // Stops one short of DiffNum, so the last find can be made and watched on its own.
  for (int id = 1; id < Lm().DiffNum(); ++id) Lm().ClickPictureDiff(*DiffArea(1, id));
  Seconds(0.5f);
  Lm().ClickPictureDiff(*DiffArea(1, Lm().DiffNum()));
  // Checked with no frame in between: the taps must be blocked within the click call itself, or a
  // tap during the last animation could still reach the board.
  EXPECT_FALSE(view->GetGameObject()->GetComponent<engine::CanvasGroup>()->blocksRaycasts);
  EXPECT_EQ(successes, 0);  // reached when the find animation and the success wave end
  Seconds(0.5f);
  EXPECT_EQ(successes, 0);
  // The success event is due more than 0.5 and at most 3 seconds after the last find.
  Seconds(2.5f);
  EXPECT_EQ(successes, 1);
}

TEST_F(LevelManagerTest, AHintShowsTheSmallestOpenDifferenceAndHoldsBackOtherTaps) {
  Remote({});
  ASSERT_NE(StartMainLevel(12), nullptr);
  // Differences 1 and 2 are found, 3 is hinted and 4 serves as the wrong tap, so fewer than four
  // would not do.
  ASSERT_GE(Lm().DiffNum(), 4);
  // One find is made on each half, and both count, so the smallest open difference is 3.
  Lm().ClickPictureDiff(*DiffArea(2, 1));
  Lm().ClickPictureDiff(*DiffArea(1, 2));
  Seconds(0.5f);
  Lm().ShowTip();
  EXPECT_TRUE(Lm().IsShowTip);
  EXPECT_EQ(Lm().TipDiffID, 3);
  const auto* hint = Last("level_hint");
  ASSERT_NE(hint, nullptr);
  // Only the two found ones are taken off; the hinted difference still counts as remaining.
  EXPECT_EQ(Analytics::ParameterOf(*hint, "remain_diff"), std::to_string(Lm().DiffNum() - 2));
  EXPECT_EQ(LevelStatisticsData::LevelHintCount, 1);

  const int clicks = diffClicks;
  Lm().ClickPictureDiff(*DiffArea(2, 4));  // not the hinted one
  EXPECT_EQ(Lm().FindDiffNum(), 2);
  EXPECT_EQ(diffClicks, clicks);
  Miss();  // misses are ignored while a hint shows
  EXPECT_EQ(LevelStatisticsData::ClickMissCount, 0);

  // Finding the hinted difference ends the hint. TipDiffID goes back to 0, which is no
  // difference's id.
  Lm().ClickPictureDiff(*DiffArea(2, 3));
  EXPECT_EQ(Lm().FindDiffNum(), 3);
  EXPECT_FALSE(Lm().IsShowTip);
  EXPECT_EQ(Lm().TipDiffID, 0);
}

TEST_F(LevelManagerTest, AHintWithEveryDifferenceFoundDoesNothing) {
  Remote({});
  ASSERT_NE(StartMainLevel(12), nullptr);
  // Starts the view's find animation directly instead of clicking through the manager, and Forget
  // lets it run without waiting for it. ShowTip is then called in the same frame.
  for (int id = 1; id <= Lm().DiffNum(); ++id) engine::Forget(views->GetView<LevelView>()->PlayFindDiffAnim(*DiffArea(1, id), 0, false, {}));
  Lm().ShowTip();
  EXPECT_FALSE(Lm().IsShowTip);
  EXPECT_EQ(Count("level_hint"), 0);
}

TEST_F(LevelManagerTest, ASkipEndsTheLevelAsWonWithoutTheSuccessEvent) {
  Remote({});
  ASSERT_NE(StartMainLevel(12), nullptr);
  Lm().SkipSuccess();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<SuccessView>(); }, 60));
  // The skip shares the win's ending, with level_end as a success and the next level reached, but
  // listeners of EventLevelSuccess hear nothing.
  EXPECT_EQ(successes, 0);
  EXPECT_EQ(LevelStatisticsData::LoadLevel, 1);
  EXPECT_EQ(Analytics::ParameterOf(*Last("level_end"), "result"), "success");
  EXPECT_EQ(UserInfoManager::Instance().Level(), 13);
}

TEST_F(LevelManagerTest, GivingUpSendsAFailedEndAndGoesHome) {
  Remote({});
  ASSERT_NE(StartMainLevel(12), nullptr);
  // A streak is put in place first, so that its reset to 0 by the failure can be seen.
  LevelStatisticsData::ContinueSuccessNum = 3;
  Lm().GameFail();
  // Waits for both conditions, since the main view being shown does not by itself prove that the
  // play screen is gone.
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<MainView>() && !views->IsViewShow<LevelView>(); }, 60));
  EXPECT_EQ(Analytics::ParameterOf(*Last("level_end"), "result"), "fail");
  EXPECT_EQ(Analytics::ParameterOf(*Last("picture_end"), "success"), "false");
  EXPECT_EQ(UserInfoManager::Instance().Level(), 12);
  EXPECT_EQ(LevelStatisticsData::ContinueSuccessNum, 0);
  EXPECT_EQ(LevelStatisticsData::ContinueFailNum, 1);
}

// A stage of three pictures: each picture starts and ends on its own, the stage once, after its
// last picture, with the time and hints of all three, and the player's level and the stage's
// achievements go up once.
TEST_F(LevelManagerTest, AThreePictureStageEndsOnceAfterItsLastPicture) {
  Remote({});
  namespace gs = mavo::sdk::framework::gameservices;
  auto pkg = gs::GameServicePackage::Builder().UseLocalAchievements(gs::Achievements::AllAchievements()).Build();
  gs::GameServicePackage::InstallPackage(pkg);
  // Left over on purpose, so that the check after StartStage proves the new level cleared it.
  Lm().ThisLevelCompletedTask = std::make_shared<DailyTask>();  // the last level's, shown by its end screen
  auto stage = StartStage();
  ASSERT_NE(stage, nullptr);
  ASSERT_EQ(stage->HardLevelLegth(), 3);
  EXPECT_EQ(Lm().ThisLevelCompletedTask, nullptr) << "a new level starts with no completed task";
  for (int picture = 0; picture < stage->HardLevelLegth(); ++picture) {
    SCOPED_TRACE(picture);
    // The next picture is played once the view has moved to its board.
    ASSERT_TRUE(AtPicture(stage, picture));
    EXPECT_EQ(Lm().DiffNum(), Lm().GetHardLevelTotalDiffNum(picture));
    // Each earlier picture was played for at least 3 seconds, so the third one must start at 6 or
    // more; a clock restarted for each picture would read close to 0.
    EXPECT_GE(Lm().LevelCostTime(), 3 * picture) << "the stage's clock runs on over its pictures";
    Seconds(3);
    // One hint on each picture makes the 3 that hint_cnt must report; a count kept per picture
    // would give 1.
    Lm().ShowTip();
    Seconds(0.5f);
    Lm().CloseTip();
    FindAll();
  }
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<SuccessView>(); }, 240));
  EXPECT_EQ(Count("picture_start"), 3);
  EXPECT_EQ(Count("picture_end"), 3);
  EXPECT_EQ(Count("level_start"), 1);
  EXPECT_EQ(Count("level_end"), 1);
  const auto& end = *Last("level_end");
  EXPECT_EQ(Analytics::ParameterOf(end, "difficulty"), "1");
  // The level the stage was played on, although the player is on 31 by now.
  EXPECT_EQ(Analytics::ParameterOf(end, "level"), "30");
  EXPECT_EQ(Analytics::ParameterOf(end, "hint_cnt"), "3");
  // Three pictures of at least 3 seconds each. The cost time is in seconds and the event's
  // duration in milliseconds, so 9 is sent as 9000.
  EXPECT_GE(Lm().LevelCostTime(), 9);
  EXPECT_EQ(Analytics::ParameterOf(end, "duration"), std::to_string(Lm().LevelCostTime() * 1000));
  EXPECT_EQ(UserInfoManager::Instance().Level(), 31);
  // This statistic counts the stage's pictures, while the player's level goes up by one for the
  // whole stage.
  EXPECT_EQ(LevelStatisticsData::LoadLevel, 3);
  for (const char* id : {"Object_Seeker_II", "Search_Master_II"}) {
    const auto record = AchievementRecord(*pkg, id);
    ASSERT_TRUE(record) << id;
    EXPECT_EQ(record->progress, 1) << id << " counts the stage once";
  }
}

// A skip from a lives or time dialog on the middle picture skips that picture only.
TEST_F(LevelManagerTest, ASkipOnAStagesMiddlePictureMovesOnWithoutEndingTheStage) {
  Remote({});
  auto stage = StartStage();
  ASSERT_NE(stage, nullptr);
  ASSERT_TRUE(AtPicture(stage, 0));
  FindAll();
  ASSERT_TRUE(AtPicture(stage, 1));
  Lm().SkipSuccess();
  // One end comes from the picture that was played and one from the skipped one, which is reported
  // as a success.
  EXPECT_EQ(Count("picture_end"), 2);
  EXPECT_EQ(Analytics::ParameterOf(*Last("picture_end"), "success"), "true");
  EXPECT_EQ(Count("level_end"), 0);
  EXPECT_EQ(UserInfoManager::Instance().Level(), 30);
  ASSERT_TRUE(AtPicture(stage, 2));
  FindAll();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<SuccessView>(); }, 240));
  EXPECT_EQ(Count("level_end"), 1);
  // The skipped picture does not spoil the result: the stage still ends as won after its last
  // picture.
  EXPECT_EQ(Analytics::ParameterOf(*Last("level_end"), "result"), "success");
  EXPECT_EQ(UserInfoManager::Instance().Level(), 31);
}

TEST_F(LevelManagerTest, LeavingAStageWithTheBackButtonSendsAnExitEndAndNoPictureEnd) {
  Remote({});
  auto stage = StartStage();
  ASSERT_NE(stage, nullptr);
  ASSERT_TRUE(AtPicture(stage, 0));
  FindAll();
  ASSERT_TRUE(AtPicture(stage, 1));
  // Taken after the first picture's own end, so the comparison below sees only what leaving adds.
  const int pictureEnds = Count("picture_end");
  // The back key waits for the picture's banner, as taps do.
  ASSERT_TRUE(FramesUntil([&] { return views->GetView<LevelView>()->GetComponent<engine::CanvasGroup>()->blocksRaycasts; }, 600));
  // Back does not leave at once; it opens the quit dialog, and the stage ends when its Quit button
  // is invoked.
  views->GetView<LevelView>()->Back();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<QuitLevelView>(); }, 30));
  Seconds(1);  // scaled in
  engine::GameObject* quit = engine::FindObject("UIRoot/TipRoot/QuitLevelView/Panel/Quit");
  ASSERT_NE(quit, nullptr);
  quit->GetComponent<engine::Button>()->onClick.Invoke();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<MainView>() && !views->IsViewShow<LevelView>(); }, 120));
  EXPECT_EQ(Count("level_end"), 1);
  EXPECT_EQ(Analytics::ParameterOf(*Last("level_end"), "result"), "exit");
  EXPECT_EQ(Analytics::ParameterOf(*Last("level_end"), "difficulty"), "1");
  EXPECT_EQ(Count("picture_end"), pictureEnds) << "a stage that is left sends no picture end";
  EXPECT_EQ(UserInfoManager::Instance().Level(), 30);
  // An exit counts towards the run of failures just as giving up does, though its result is sent
  // as exit.
  EXPECT_EQ(LevelStatisticsData::ContinueFailNum, 1);
}

// Reaching level 9 fetches every current daily task's icon ahead of the task screen; other wins fetch none.
TEST_F(LevelManagerTest, WinningLevelEightQueuesEachDailyTaskIconOnce) {
  Remote({});
  TaskManager::InitDailyTaskData();
  std::set<std::string> icons;  // tasks may share an icon file: it is fetched once
  for (const auto& task : TaskManager::DailyTasks()) icons.insert(task->ImageFilePath());
  ASSERT_FALSE(icons.empty());
  // Adds waiting and running downloads, so an icon counts whether or not its fetch has begun.
  auto queued = [] { return NetworkTools::WaitingCount() + NetworkTools::RunningCount(); };
  for (const int level : {12, 8}) {
    SCOPED_TRACE(level);
    ASSERT_NE(StartMainLevel(level), nullptr);
    // Read after the level has started, so downloads queued by the start itself are not taken for
    // the win's.
    const std::size_t before = queued();
    Lm().GameSuccess();
    // Compared straight after the win with no frame run. The win on 12 leads to level 13 and
    // queues nothing; the win on 8 leads to 9 and queues one download for each distinct icon.
    EXPECT_EQ(queued() - before, level == 8 ? icons.size() : 0u);
  }
}

// A win's task progress reaches the disk only with the win's commit, and its events go out after
// it: a process killed before the commit restarts before the win and counts it once when replayed.
TEST_F(LevelManagerTest, AWinsTaskProgressAndEventsWaitForTheWinsCommit) {
  Remote({});
  TaskManager::InitDailyTaskData();
  ASSERT_NE(StartMainLevel(12), nullptr);
  // Reads the task file from disk rather than the progress held in memory, because the order of
  // writing is what is tested. A missing or unreadable file counts as 0.
  const auto storedProgress = [] {
    auto text = engine::FileSystem::ReadText(TaskSystemData::FilePath());
    auto json = text ? engine::ParseJson(*text) : std::nullopt;
    int sum = 0;
    if (json && json->contains("dailyTasks"))
      for (const auto& task : (*json)["dailyTasks"])
        if (task.value("taskID", 0) == static_cast<int>(EDailyTaskConfiguration::playMainLevel))
          sum += task.value("taskSchedule", 0);
    return sum;
  };
  const int before = storedProgress();
  struct AtCommit {
    bool seen = false;
    int progress = 0;
    int levelEnds = 0;
  } atCommit;
  // Joins the write group to be called during its commit, and there notes what is on disk and how
  // many level_end events have gone out.
  const int member = engine::WriteGroup::AddMember({[&](std::vector<engine::WriteGroup::File>&) {
                                                      // Keeps the first commit only; a later one would
                                                      // replace the snapshot with values from after the
                                                      // win.
                                                      if (atCommit.seen) return;
                                                      atCommit = {true, storedProgress(), Count("level_end")};
                                                    },
                                                    {}});
  Lm().GameSuccess();
  // The callback refers to this test's local variables, so it must be gone before they are.
  engine::WriteGroup::RemoveMember(member);
  // Needed before the next two checks: with no commit the snapshot keeps its zeros, which could
  // match by accident.
  ASSERT_TRUE(atCommit.seen) << "the win committed no group";
  EXPECT_EQ(atCommit.progress, before) << "the task file was written before the win's commit";
  EXPECT_EQ(atCommit.levelEnds, 0) << "level_end went out before the win's commit";
  // The helper sums all tasks with this id, so one win adds 1 to each of three, for example from 0
  // to 3.
  EXPECT_EQ(storedProgress(), before + 3) << "each of the three level tasks counts the win once";
  EXPECT_EQ(Count("level_end"), 1);
  EXPECT_EQ(Analytics::ParameterOf(*Last("level_end"), "level"), "12");
}

TEST_F(LevelManagerTest, TheDeveloperNextLevelRaisesTheLevelAndPlaysItsPicture) {
  ASSERT_NE(StartMainLevel(2), nullptr);
  // Kept to show that the picture itself changes, not just the level's name and number.
  const std::string before = Lm().LevelID();
  Lm().CheatRefreshShowNextLevel();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<LevelView>() && Lm().LevelName() == "Main-3"; }, 60));
  EXPECT_EQ(UserInfoManager::Instance().Level(), 3);
  EXPECT_EQ(Lm().LevelID(), PackageLevelConfig::Instance()->GetLevelID(3));
  EXPECT_NE(Lm().LevelID(), before);
}

TEST_F(LevelManagerTest, TheTutorialIsOnlyAMainLevelWhileThePlayerIsOnLevelOne) {
  Remote({});
  ASSERT_NE(StartMainLevel(1), nullptr);
  EXPECT_TRUE(Lm().IsTutorialLevel());
  // The level on screen stays the same and only the player's level changes, so the answer must
  // follow the current player level and not one remembered from the start.
  UserInfoManager::Instance().Data().SetPlayerLevel(2, false);
  EXPECT_FALSE(Lm().IsTutorialLevel());
}

}  // namespace
}  // namespace game
