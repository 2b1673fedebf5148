// [TaskView] the daily-task screen: its rows, the time left, the claim through the coin reward,
// the icon download (safe names only, retried after a growing pause) and the task button.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/media/ImageCodec.h"
#include "engine/media/Texture.h"
#include "engine/storage/FileSystem.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/gameservices/Achievements.h"
#include "framework/gameservices/GameServicePackage.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/catalogue/GameConfig.h"
#include "game/catalogue/NetworkTools.h"
#include "game/collections/EventResource.h"
#include "game/collections/views/EventLoadingView.h"
#include "game/collections/views/EventView.h"
#include "game/foundation/CoroutineTools.h"
#include "game/foundation/ILTranslate.h"
#include "game/integration/Analytics.h"
#include "game/play/views/CoinRewardView.h"
#include "game/progression/DailyTask.h"
#include "game/progression/TaskManager.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/TaskItem.h"
#include "game/progression/views/TaskView.h"
#include "game/progression/widgets/TaskButton.h"
#include "game/tests/GameScreensFixture.h"

namespace game {
namespace {

using mavo::sdk::framework::LegacySDKProxy;
using Kind = EDailyTaskConfiguration;
namespace gs = mavo::sdk::framework::gameservices;

// Fixture for the task screen. Task lists come from remote values set by each test, and icons are
// fetched from a local folder, so the download path runs without a network.
class TaskViewTest : public testing::GameScreensTest {
 protected:
  void SetUp() override {
    GameScreensTest::SetUp();
    engine::GameObject::Create("CoroutineTools")->AddComponent<CoroutineTools>();
    UserInfoManager::Instance().InitLocalUserData();
    Analytics::InitAnalytics();
    // Icons come from a content folder of the test's own.
    content = dir.Path() / "content";
    FirebaseConst::SetCDNRoot("file://" + content.string());
  }
  // Remote values are static, so they are dropped before the base fixture is taken down.
  void TearDown() override {
    LegacySDKProxy::SetRemoteValues(std::nullopt);
    GameScreensTest::TearDown();
  }
  // Replaces the whole remote set with this one list. The order matters: the values are set, the
  // configuration is reset, and only then are the tasks built, so they come from the new list.
  void Tasks(const std::string& list) {
    LegacySDKProxy::SetRemoteValues(std::map<std::string, std::string>{{"new_daily_task", list}});
    GameConfig::Reset();
    TaskManager::InitDailyTaskData();
  }
  // Writes the icon where the task screen's downloads look below the content root. A failed write
  // is reported, but the assertion leaves only this helper and not the calling test.
  void PutIcon(const std::string& name) {
    const std::vector<std::uint8_t> png = TinyPng();
    ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(content / "jix/daily_task_resource" / name, png));
  }
  static std::vector<std::uint8_t> TinyPng();
  // The wait's result is not checked, so a screen that does not show is noticed by the caller's
  // own expectations.
  TaskView* Open() {
    views->ShowView<TaskView>();
    FramesUntil([&] { return views->IsViewShow<TaskView>(); });
    return views->GetView<TaskView>();
  }
  // Lists the kinds in the order of the screen's rows, which makes both missing rows and moved
  // rows visible in one comparison.
  static std::vector<Kind> RowKinds(TaskView* view) {
    std::vector<Kind> kinds;
    for (auto& row : view->taskItems) kinds.push_back(row->Task()->taskID);
    return kinds;
  }
  // A null button counts as not shown, so a false result does not prove that the button exists.
  static bool Shown(engine::Button* button) { return button && button->GetGameObject()->ActiveSelf(); }
  static bool Shown(engine::GameObject* object) { return object && object->ActiveSelf(); }
  // Steps frames until `done`, giving the transfer thread a moment between frames.
  bool StepUntil(const std::function<bool()>& done, int frames = 3000) {
    std::mutex mutex;
    std::condition_variable never;
    for (int i = 0; i < frames; ++i) {
      engine.DrainWorkers();
      engine.Step(1.0f / 60);
      if (done()) return true;
      std::unique_lock lock(mutex);
      // Nobody signals this condition variable; it serves as a pause of about 2 ms of real time.
      // Without it the frames could run out before the transfer thread had finished a file.
      never.wait_for(lock, std::chrono::milliseconds(2));
    }
    return false;
  }
  // Steps a fixed stretch of game time, rounded to whole frames: 1.0 second is 60 frames. Unlike
  // `StepUntil`, it does not pause in real time.
  void Frames(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
      engine.DrainWorkers();
      engine.Step(1.0f / 60);
    }
  }

  std::filesystem::path content;
};

// Makes a real PNG, because the icon must decode into a sprite. The buffer holds 8 × 8 pixels of 4
// bytes, 256 in all.
std::vector<std::uint8_t> TaskViewTest::TinyPng() {
  engine::Texture texture(8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 200));
  return engine::ImageCodec::EncodePng(texture);
}

// The text gives the time to midnight. At 10:59 there are 1440 - 659 = 781 minutes left, which is
// 13 h 1 m; subtracting hours and minutes separately would give 14 h 1 m. At 0:00 the full 24
// hours are shown.
TEST_F(TaskViewTest, TheTimeLeftCarriesTheMinutesIntoTheHours) {
  struct Case {
    int hour, minute;
    const char* text;
  };
  for (const Case& c : {Case{10, 0, "14 h 0 m "}, Case{10, 59, "13 h 1 m "}, Case{0, 0, "24 h 0 m "},
                        Case{23, 59, "0 h 1 m "}, Case{13, 30, "10 h 30 m "}}) {
    EXPECT_EQ(TaskView::TimeText(c.hour, c.minute), c.text) << c.hour << ":" << c.minute;
  }
  // Each language writes its own units, in its own order.
  ILTranslate::ChangeLanguage(ILLanguage::Japanese);
  // The trailing blank is part of the expected text in each language.
  EXPECT_EQ(TaskView::TimeText(10, 59), "13時間1分 ");
  ILTranslate::ChangeLanguage(ILLanguage::German);
  EXPECT_EQ(TaskView::TimeText(10, 59), "13 Std. 1 Min. ");
  ILTranslate::ChangeLanguage(ILLanguage::English);
}

TEST_F(TaskViewTest, TheTimeTextFollowsTheClockAlsoWhileHidden) {
  Tasks(R"([["1","1","2","a.png"]])");
  // The clock is set before the screen opens, and one frame is stepped so that the text is
  // refreshed from it.
  SetNow(2024, 3, 5, 10, 0, 0);
  TaskView* view = Open();
  engine.Step(1.0f / 60);
  EXPECT_EQ(view->timeText->text, "14 h 0 m ");
  view->CloseSelf();
  FramesUntil([&] { return !views->IsViewShow<TaskView>(); });
  // The closed view still exists and is updated each frame, so one step after the clock moves is
  // enough for the new text.
  SetNow(2024, 3, 5, 10, 59, 0);
  engine.Step(1.0f / 60);
  EXPECT_EQ(view->timeText->text, "13 h 1 m ");
}

TEST_F(TaskViewTest, RowsShowEachTasksStateAndTheEventTaskOnlyWhenEventsOpen) {
  // Four tasks are listed, but no event is running here, so the one of kind 5 gets no row and
  // three remain.
  Tasks(R"([["1","1","2","a.png"],["4","1","20","b.png"],["5","5","5","c.png"],["2","5","10","d.png"]])");
  // One log-in completes a target of 1, and two hints leave a target of 5 unfinished, which gives
  // one row to claim and one in progress.
  TaskManager::AddTaskSchedule(Kind::logGame, 1);
  TaskManager::AddTaskSchedule(Kind::useHide, 2);
  TaskView* view = Open();
  ASSERT_EQ(RowKinds(view), (std::vector<Kind>{Kind::logGame, Kind::watchVideo, Kind::useHide}));
  EXPECT_FALSE(engine::FindObject("Loading")) << "the placeholder goes once rows exist";

  TaskItem* login = view->taskItems[0].Get();
  EXPECT_TRUE(Shown(login->claimButton.Get()));
  EXPECT_FALSE(Shown(login->rewardButton.Get()));
  EXPECT_EQ(login->textTaskSchedule->text, "1 / 1");
  EXPECT_EQ(login->taskName->text, "Log in to the game");

  TaskItem* ad = view->taskItems[1].Get();
  EXPECT_TRUE(Shown(ad->rewardButton.Get()));
  EXPECT_TRUE(Shown(ad->claimButtonADImage.Get())) << "the ad task shows the ad mark";
  EXPECT_EQ(ad->_uiEffect, 0.0f);

  TaskItem* hints = view->taskItems[2].Get();
  EXPECT_EQ(hints->textTaskSchedule->text, "2 / 5");
  // The slider shows progress as a fraction of the target: 2 of 5 is 0.4.
  EXPECT_FLOAT_EQ(hints->scheduleSlider->Value(), 0.4f);
  EXPECT_FALSE(Shown(hints->claimButtonADImage.Get()));
  EXPECT_EQ(hints->_uiEffect, 1.0f);
  EXPECT_EQ(hints->taskName->text, "Use 5 hints");

  // The log-in task's go button does nothing (no screen opens).
  login->OnRewardBtnClicked();
  engine.Step(1.0f / 60);
  EXPECT_TRUE(views->IsViewShow<TaskView>());
  EXPECT_FALSE(views->IsViewShow<CoinRewardView>());
}

// Past events_open with an event running, the event task has its row; its go button closes the task
// screen and, while the event's bundle is not loaded yet, opens the event loading screen.
TEST_F(TaskViewTest, WithARunningEventTheEventTaskIsListedAndItsGoWaitsForTheBundle) {
  Tasks(R"([["1","1","2","a.png"],["5","5","5","c.png"]])");
  // The level is raised first, to show that level 31 alone does not open events; the running event
  // is needed as well.
  UserInfoManager::Instance().Data().SetPlayerLevel(31, false);
  EXPECT_FALSE(TaskView::IsCanOpenEvent()) << "no event runs";
  // The period runs from the start of 2024 to the end of 2099, so the event is under way when the
  // check is made.
  auto running = EventResource::Create({{"spring", "1", ""}, "20240101T000000", "20991231T000000"});
  EXPECT_TRUE(TaskView::IsCanOpenEvent());
  TaskView* view = Open();
  ASSERT_EQ(RowKinds(view), (std::vector<Kind>{Kind::logGame, Kind::playEventLevel}));
  // Runs 30 frames so that the opening is over before the go button is used.
  FramesUntil([] { return false; }, 30);  // its opening
  view->taskItems[1]->OnRewardBtnClicked();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<NewEvent::EventLoadingView>(); }, 60));
  EXPECT_TRUE(FramesUntil([&] { return !views->IsViewShow<TaskView>(); }, 60));
  EXPECT_FALSE(views->IsViewShow<NewEvent::EventView>());
}

// A fetch that shortens the task list leaves no row of a task that is gone at the next showing.
TEST_F(TaskViewTest, AShorterListAtTheNextShowingDropsTheRowsOfTasksThatAreGone) {
  Tasks(R"([["1","1","2","a.png"],["4","1","20","b.png"],["2","5","10","d.png"]])");
  TaskView* view = Open();
  ASSERT_EQ(view->taskItems.size(), 3u);
  // Holds the row's object through a `Ref`, which reads as false once the object is destroyed; a
  // plain pointer could not be tested after that.
  engine::Ref<engine::GameObject> gone(view->taskItems[2]->GetGameObject());
  FramesUntil([] { return false; }, 30);  // its opening
  view->CloseSelf();
  FramesUntil([&] { return !views->IsViewShow<TaskView>(); });
  // The new set has its list under `daily_task_V300` and no longer contains `new_daily_task`, and
  // the tasks must still be taken from it.
  LegacySDKProxy::SetRemoteValues(std::map<std::string, std::string>{{"daily_task_V300", R"([["4","1","20","b.png"]])"}});
  GameConfig::Reset();
  // Goes through the fetch callback and not through the initial load, while the view is closed.
  // The rows are brought into line at the next showing.
  TaskManager::OnRemoteConfigFetchSuccess();
  view = Open();
  EXPECT_EQ(RowKinds(view), (std::vector<Kind>{Kind::watchVideo}));
  // The frame gives the removal time to finish before the reference is tested.
  engine.Step(1.0f / 60);
  EXPECT_FALSE(gone) << "its claim button went with it";
}

TEST_F(TaskViewTest, ClaimingOpensTheCoinRewardThenMovesTheRowToTheBottomAndStoresTheOrder) {
  // Installed before the claim, so that the progress it reports has a local record to land in,
  // which is read back further down.
  auto pkg = gs::GameServicePackage::Builder().UseLocalAchievements(gs::Achievements::AllAchievements()).Build();
  gs::GameServicePackage::InstallPackage(pkg);
  Tasks(R"([["1","1","2","a.png"],["2","5","10","d.png"],["8","5","2","e.png"]])");
  TaskManager::AddTaskSchedule(Kind::logGame, 1);
  TaskView* view = Open();
  ASSERT_EQ(RowKinds(view), (std::vector<Kind>{Kind::logGame, Kind::useHide, Kind::playMainLevel}));
  TaskItem* login = view->taskItems[0].Get();

  // Claiming and moving are two steps. The status changes before the reward screen is up, but the
  // order of the rows stays as it is until that screen has closed.
  login->claimButton->onClick.Invoke();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<CoinRewardView>(); }, 60));
  EXPECT_EQ(login->Task()->status, EDailyTaskStatus::GetAward) << "claimed before the reward shows";
  EXPECT_EQ(view->taskItems[0].Get(), login) << "the row moves once the reward screen closes";

  views->CloseView<CoinRewardView>();
  ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<CoinRewardView>(); }, 60));
  // The claimed first row goes to the end and the others keep their order: 1, 2, 8 becomes 2, 8,
  // 1.
  EXPECT_EQ(RowKinds(view), (std::vector<Kind>{Kind::useHide, Kind::playMainLevel, Kind::logGame}));
  // The order of the children is checked as well as the list, since the row's place on the screen
  // follows from its place in the container.
  engine::GameObject* container = view->itemRoot.Get();
  EXPECT_EQ(container->GetChild(container->ChildCount() - 1), login->GetGameObject()) << "drawn last";
  EXPECT_TRUE(Shown(login->completeCheck.Get()));
  EXPECT_FALSE(Shown(login->claimButton.Get()));
  EXPECT_EQ(login->taskName->fontSize, view->completeFontSize);

  // The stored task list must be reordered together with the rows, so that the two agree.
  std::vector<Kind> stored;
  for (const auto& t : TaskSystemData::Instance().dailyTasks) stored.push_back(t->taskID);
  EXPECT_EQ(stored, RowKinds(view));
  const auto record = AchievementRecord(*pkg, "Daily_Challenger_I");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->progress, 1);
  ASSERT_FALSE(Analytics::EventReports().empty());
  // The claim's click is expected to be the newest report, so only the last one is examined.
  const auto* click = &Analytics::EventReports().back();
  EXPECT_EQ(click->name, "daily_task_item_clk");
  EXPECT_EQ(Analytics::ParameterOf(*click, "item_category"), "claim");
  EXPECT_EQ(Analytics::ParameterOf(*click, "item_name"), "1");

  // A claimed task pays nothing a second time.
  login->OnClaimBtnClicked();
  engine.Step(1.0f / 60);
  EXPECT_FALSE(views->IsViewShow<CoinRewardView>());
}

TEST_F(TaskViewTest, AnIconIsDownloadedOnceForEveryRowThatShowsIt) {
  PutIcon("Daily_icon_level.png");
  // Two tasks with different targets name the same icon file, so both rows wait for one download.
  Tasks(R"([["8","5","2","Daily_icon_level.png"],["8","10","3","Daily_icon_level.png"]])");
  TaskView* view = Open();
  // Both sprites are required: the row that did not start the download must receive the picture
  // too.
  ASSERT_TRUE(StepUntil([&] { return view->taskItems[0]->taskIcon->sprite && view->taskItems[1]->taskIcon->sprite; }));
  EXPECT_TRUE(engine::FileSystem::IsFile(dir.Path() / "DailyTask" / "Daily_icon_level.png"));
}

TEST_F(TaskViewTest, AnUnsafeIconNameIsNeverDownloadedOrWritten) {
  // Where an unchecked "../x" would be fetched from and written to.
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(content / "jix" / "x", TinyPng()));
  // Covers both separators. In the raw string the doubled backslash is a JSON escape, so the
  // second name reads `..\y`.
  Tasks(R"([["1","1","2","../x"],["2","5","10","..\\y"]])");
  TaskView* view = Open();
  // The rows are still listed; a refused name costs the task only its icon.
  ASSERT_EQ(view->taskItems.size(), 2u);
  Frames(1.0);
  // Nothing is waiting or running after a second of frames, so the names were refused before a
  // request was queued.
  EXPECT_EQ(NetworkTools::WaitingCount() + NetworkTools::RunningCount(), 0u);
  EXPECT_FALSE(engine::FileSystem::IsFile(dir.Path() / "x"));
  // Not even the icon folder has been created.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "DailyTask"));
  EXPECT_EQ(view->taskItems[0]->taskIcon->sprite, nullptr);
}

TEST_F(TaskViewTest, AFailingIconIsAskedForAgainAfterAGrowingPauseNotInALoop) {
  Tasks(R"([["2","5","10","late.png"]])");
  TaskView* view = Open();
  // The retry pause is kept per file path, so this path is the key for asking about it.
  const std::string path = view->taskItems[0]->Task()->ImageFilePath();
  const double first = TaskItem::kIconRetryFirstSeconds;
  // The pause has doubled, which means that a first download has already failed.
  ASSERT_TRUE(StepUntil([&] { return TaskItem::IconRetryDelay(path) >= 2 * first; }));
  // While it waits nothing is asked for.
  Frames(first - 0.5);
  EXPECT_EQ(NetworkTools::WaitingCount() + NetworkTools::RunningCount(), 0u);
  // The next try fails as well and doubles the pause again.
  ASSERT_TRUE(StepUntil([&] { return TaskItem::IconRetryDelay(path) >= 4 * first; }));

  // Once the server has it, the next try lands it in the row.
  PutIcon("late.png");
  // No new showing is needed: the waiting retry finds the file and fills the icon of the open row.
  ASSERT_TRUE(StepUntil([&] { return view->taskItems[0]->taskIcon->sprite != nullptr; }));
  EXPECT_TRUE(engine::FileSystem::IsFile(path));
}

TEST_F(TaskViewTest, TheTaskButtonShowsOnceUnlockedAndATaskWaitsToBeClaimed) {
  Tasks(R"([["1","1","2","a.png"],["2","5","10","d.png"]])");
  // The widget is put together by hand. The holder carries the component, with the button and the
  // dot as children, so each can be hidden by itself.
  engine::GameObject* holder = engine::GameObject::Create("TaskButtonHolder");
  engine::GameObject* buttonObject = engine::GameObject::Create("Button", holder);
  engine::GameObject* dotObject = engine::GameObject::Create("Dot", holder);
  auto* widget = holder->AddComponent<TaskButton>();
  widget->_taskListbtn = engine::Ref<engine::Button>(buttonObject->AddComponent<engine::Button>());
  widget->_imgRedPoint = engine::Ref<engine::Image>(dotObject->AddComponent<engine::Image>());

  // Two conditions act on two objects: the level hides or shows the holder, and a claimable task
  // hides or shows the button inside it.
  UserInfoManager::Instance().Data().SetPlayerLevel(10, false);
  widget->SetButtonActive();
  EXPECT_FALSE(holder->ActiveSelf()) << "hidden up to level 10";

  UserInfoManager::Instance().Data().SetPlayerLevel(11, false);
  widget->SetButtonActive();
  EXPECT_TRUE(holder->ActiveSelf());
  EXPECT_FALSE(buttonObject->ActiveSelf()) << "no task waits to be claimed";

  // One log-in meets the target of 1, so a task is now ready to claim, and both the button and its
  // dot appear.
  TaskManager::AddTaskSchedule(Kind::logGame, 1);
  widget->SetButtonActive();
  EXPECT_TRUE(buttonObject->ActiveSelf());
  EXPECT_TRUE(dotObject->ActiveSelf());

  // `Init` comes before the click, as the test expects the click to open the task screen only once
  // the widget is set up.
  widget->Init();
  widget->_taskListbtn->onClick.Invoke();
  EXPECT_TRUE(FramesUntil([&] { return views->IsViewShow<TaskView>(); }, 60));
}

}  // namespace
}  // namespace game
