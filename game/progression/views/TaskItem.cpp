/*
 * Fills one daily-task row from its task, fetches its icon and carries out its buttons. InitData
 * binds a task and ends in LoadIcon, which reads the icon file or joins a download, and in
 * Refresh, which derives the visible parts from the task's status. Downloads live in a map keyed
 * by file path and shared by the rows, so they outlast a row. Rows can be rebound or destroyed
 * while work is pending, so callbacks that touch a row test its reference first, and icon
 * callbacks also compare the path.
 */
#include "game/progression/views/TaskItem.h"

#include <algorithm>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/TimerOwner.h"
#include "engine/storage/DownloadLedger.h"
#include "engine/storage/FileSystem.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/catalogue/CatalogueHooks.h"
#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/MainLevelManager.h"
#include "game/catalogue/NetworkTools.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/OtherTools.h"
#include "game/foundation/ViewMgr.h"
#include "game/integration/Analytics.h"
#include "game/progression/AchievementTool.h"
#include "game/progression/DailyTask.h"
#include "game/progression/DailyTaskConfiguration.h"
#include "game/progression/ProgressionHooks.h"
#include "game/progression/TaskManager.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/MainView.h"
#include "game/progression/views/TaskView.h"
#include "game/progression/views/TipView.h"

namespace game {
namespace {

constexpr const char* kTag = "TaskItem";

// One download per icon file, shared by the rows that show it (several tasks use one icon).
struct IconDownload {
  // An entry exists from the first request for the file until its download succeeds, so failures
  // keep the same task and the grown delay. Members are destroyed in reverse order, which ends the
  // timers before the task they point at is released.
  std::shared_ptr<DownLoadTask> task;
  double retryDelay = TaskItem::kIconRetryFirstSeconds;
  engine::TimerOwner retries;  // go with the entry: an erased or dropped download queues nothing
};

// A std::map keeps its elements in place when others are inserted, so references and pointers to
// an entry hold until that entry is erased or the map is cleared.
std::map<std::string, IconDownload>& IconDownloads() {
  static std::map<std::string, IconDownload> downloads;
  return downloads;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { IconDownloads().clear(); });

// A failed icon is asked for again after a pause that doubles each time, never in a tight loop.
void ScheduleRetry(const std::string& path) {
  // The entry is looked up by path instead of being captured by the failure callback, since a
  // reset may have cleared the map by then.
  auto it = IconDownloads().find(path);
  if (it == IconDownloads().end()) return;
  IconDownload& download = it->second;
  if (!engine::Engine::TryCurrent()) return;
  // The current delay is used first and doubled afterwards, so the pauses run 5, 10, 20, 40, 80,
  // 160 and then 300 seconds, where 320 meets the cap. The raw task pointer relies on the timer
  // belonging to the same entry; a shared pointer here would keep a dropped download alive.
  download.retries.After(download.retryDelay, [task = download.task.get()] { task->Redeploy(); });
  download.retryDelay = std::min(download.retryDelay * 2, TaskItem::kIconRetryMaxSeconds);
}

// Closes the first end screen that is shown and then opens the home screen without its pop-ups.
void CloseSuccessView() {
  ViewMgr* views = ViewMgr::Instance();
  if (!views) return;
  if (ProgressionHooks::CloseWinScreen()) views->ShowView<MainView>(MainViewArgs{false});
}

}  // namespace

// The _uiEffect field is registered with a setter, so a value written through the schema also
// recolours the go button.
void TaskItem::Describe(engine::ComponentSchema& schema) {
  schema.Field("taskIcon", &TaskItem::taskIcon)
      .Field("textTaskSchedule", &TaskItem::textTaskSchedule)
      .Field("taskName", &TaskItem::taskName)
      .Field("awardText", &TaskItem::awardText)
      .Field("scheduleSlider", &TaskItem::scheduleSlider)
      .Field("bgImage", &TaskItem::bgImage)
      .Field("coinsCG", &TaskItem::coinsCG)
      .Field("claimButton", &TaskItem::claimButton)
      .Field("claimButtonADImage", &TaskItem::claimButtonADImage)
      .Field("rewardButton", &TaskItem::rewardButton)
      .Field("completeCheck", &TaskItem::completeCheck)
      .Field("goLabel", &TaskItem::goLabel)
      .Field("claimLabel", &TaskItem::claimLabel)
      .Field("goColor", &TaskItem::goColor)
      .Field("goAdColor", &TaskItem::goAdColor)
      .Field("_uiEffect", &TaskItem::_uiEffect, [](TaskItem& item, float f) { item.SetUIEffect(f); });
}
SPOTDIFF_COMPONENT(TaskItem, "TaskItem");

// Gives the pause after the next failure, not the one now running: during the first wait of 5
// seconds it already returns 10. A file without an entry, including one whose download has
// succeeded, returns the first pause.
double TaskItem::IconRetryDelay(const std::string& iconFilePath) {
  auto it = IconDownloads().find(iconFilePath);
  return it == IconDownloads().end() ? kIconRetryFirstSeconds : it->second.retryDelay;
}

// Unbinds the row for reuse. Without removing the listeners, each InitData would add another pair
// and one tap would act several times; without clearing the sprite, the former task's icon would
// stay until the new one loads.
void TaskItem::ClearItem() {
  taskView = engine::Ref<TaskView>();
  dailyTask = nullptr;
  if (claimButton) claimButton->onClick.RemoveAllListeners();
  if (rewardButton) rewardButton->onClick.RemoveAllListeners();
  if (taskIcon) taskIcon->sprite = nullptr;
}

// ClearItem has to run first, as it would wipe the task and listeners set below. A null task
// leaves the row bound to nothing: the texts are not touched and the click handlers return at
// once.
void TaskItem::InitData(std::shared_ptr<DailyTask> task, TaskView* view) {
  ClearItem();
  taskView = engine::Ref<TaskView>(view);
  dailyTask = std::move(task);
  SetUIEffect(1);
  engine::Ref<TaskItem> self(this);
  if (claimButton) claimButton->onClick.AddListener([self] {
    if (self) self->OnClaimBtnClicked();
  });
  if (rewardButton) rewardButton->onClick.AddListener([self] {
    if (self) self->OnRewardBtnClicked();
  });
  if (!dailyTask) return;
  // A right-to-left reader has the row mirrored (the layout's parts mirror themselves): the name
  // starts at the icon and the progress fills from the reading side.
  const bool rtl = ILTranslate::CurrentIsRTLLanguage();
  if (engine::Text* name = taskName.Get()) {
    name->text = DailyTaskConfiguration::GetTaskNameDetail(*dailyTask);
    name->visualOrder = rtl;
    name->alignment = rtl ? engine::TextAnchor::MiddleRight : engine::TextAnchor::MiddleLeft;
  }
  if (engine::Text* award = awardText.Get()) {
    award->text = std::to_string(dailyTask->awardIcon);
    award->alignment = rtl ? engine::TextAnchor::MiddleRight : engine::TextAnchor::MiddleLeft;
  }
  if (engine::Slider* slider = scheduleSlider.Get())
    slider->direction = rtl ? engine::Slider::Direction::RightToLeft : engine::Slider::Direction::LeftToRight;
  for (auto [label, term] : {std::pair{goLabel.Get(), "task_go"}, std::pair{claimLabel.Get(), "task_claim"}}) {
    if (!label) continue;
    label->text = ILTranslate::Translate(term);
    label->visualOrder = ILTranslate::CurrentIsRTLLanguage();
  }
  LoadIcon();
  Refresh();
}

void TaskItem::LoadIcon() {
  // The name comes from the remote list and becomes a file name and part of an address.
  if (!content::IsSafeContentName(dailyTask->imageName)) {
    GameLog::LogError(kTag, "task icon name refused: \"" + dailyTask->imageName + "\"");
    return;
  }
  const std::string path = dailyTask->ImageFilePath();
  // The ledger is asked whether the file is complete, so a partly written icon goes to the
  // download branch instead of being decoded.
  if (engine::DownloadLedger::IsWhole(path)) {
    engine::Ref<TaskItem> self(this);
    OtherTools::GetSprite(path, [self, path](std::shared_ptr<engine::Sprite> sprite) {
      // The row may show another task by the time the sprite is ready. Comparing the path drops
      // such a late result, while a different task with the same icon file still accepts it.
      if (!self || !self->dailyTask || self->dailyTask->ImageFilePath() != path) return;
      if (engine::Image* icon = self->taskIcon.Get()) icon->sprite = std::move(sprite);
    }, OtherTools::kIconBudget);
    return;
  }
  DownloadIcon();
}

namespace {

// The one download of an icon file, shared by every row that shows it; true when made now.
bool QueuedIcon(const DailyTask& task, IconDownload*& queued) {
  const std::string path = task.ImageFilePath();
  IconDownload& download = IconDownloads()[path];
  queued = &download;
  const bool created = !download.task;
  if (created) {
    download.task = std::make_shared<DownLoadTask>(path, task.ImageUrl(), NetworkTools::LowPriority,
                                                   std::string(), 0, 2, false, true);
    download.task->failCallBack.Add([path](const std::shared_ptr<DownLoadTask>& task, const std::string& error) {
      task->LogInfo(error, engine::LogLevel::Error);
      ScheduleRetry(path);
    });
    download.task->succeedCallBack.Add([path](const std::shared_ptr<DownLoadTask>&) { IconDownloads().erase(path); });
  }
  return created;
}

}  // namespace

void TaskItem::PreloadIcon(const DailyTask& task) {
  if (!content::IsSafeContentName(task.imageName)) {
    GameLog::LogError(kTag, "task icon name refused: \"" + task.imageName + "\"");
    return;
  }
  if (engine::DownloadLedger::IsWhole(task.ImageFilePath())) return;
  IconDownload* download = nullptr;
  // Once queued here, the download is found in the map by rows bound later, which then just add
  // their own callback.
  if (QueuedIcon(task, download)) NetworkTools::AddTask(download->task);
}

void TaskItem::DownloadIcon() {
  const std::string path = dailyTask->ImageFilePath();
  IconDownload* queued = nullptr;
  const bool created = QueuedIcon(*dailyTask, queued);
  IconDownload& download = *queued;
  engine::Ref<TaskItem> self(this);
  // Added whether or not the download is new, so each waiting row gets its own notice. It is
  // attached before AddTask below, so the row is already listening when the work is queued.
  download.task->succeedCallBack.Add([self, path](const std::shared_ptr<DownLoadTask>&) {
    if (!self || !self->dailyTask || self->dailyTask->ImageFilePath() != path) return;
    OtherTools::GetSprite(path, [self, path](std::shared_ptr<engine::Sprite> sprite) {
      // Tested again because the row can be rebound between the end of the download and the
      // arrival of the sprite.
      if (!self || !self->dailyTask || self->dailyTask->ImageFilePath() != path) return;
      if (engine::Image* icon = self->taskIcon.Get()) icon->sprite = std::move(sprite);
      self->Refresh();
    }, OtherTools::kIconBudget);
  });
  if (created) NetworkTools::AddTask(download.task);
}

void TaskItem::Refresh() {
  if (!dailyTask) return;
  const DailyTask& task = *dailyTask;
  if (engine::Text* schedule = textTaskSchedule.Get())
    schedule->text = std::to_string(task.taskSchedule) + " / " + std::to_string(task.taskTarget);
  // A target of 0 gives an empty bar instead of a division by zero, and the cast avoids integer
  // division: 3 of 4 gives 0.75, not 0. Setting without notice keeps the slider's change listeners
  // from firing.
  if (engine::Slider* slider = scheduleSlider.Get())
    slider->SetValueWithoutNotify(task.taskTarget > 0 ? static_cast<float>(task.taskSchedule) / task.taskTarget : 0);

  // Each part is switched once, to its final state.
  const bool open = task.status == EDailyTaskStatus::NoComplete;
  const bool complete = task.status == EDailyTaskStatus::Complete;
  const bool claimed = task.status == EDailyTaskStatus::GetAward;
  // Objects already in the wanted state are left alone, so repeated refreshes do not switch them
  // again.
  auto show = [](engine::GameObject* object, bool on) {
    if (object && object->ActiveSelf() != on) object->SetActive(on);
  };
  auto showButton = [&](engine::Button* button, bool on) {
    if (button) show(button->GetGameObject(), on);
  };
  show(coinsCG.Get(), open || complete);
  showButton(rewardButton.Get(), open);
  showButton(claimButton.Get(), complete);
  show(completeCheck.Get(), claimed);
  show(claimButtonADImage.Get(), open && task.taskID == EDailyTaskConfiguration::watchVideo);

  TaskView* view = taskView.Get();
  if (engine::Text* name = taskName.Get(); name && view) {
    name->color = claimed ? view->completeColor : view->notCompleteColor;
    name->fontSize = claimed ? view->completeFontSize : view->notCompleteFontSize;
    // The auto-fit ceiling follows the font size, since the two states may use different sizes.
    name->resizeTextMaxSize = name->fontSize;
  }
  if (engine::Image* bg = bgImage.Get(); bg && view) bg->sprite = claimed ? view->completeBg : view->notCompleteBg;
  // A video task that is no longer open keeps its last colour, which does not show because the go
  // button is hidden by then. Other tasks go back to the plain colour.
  if (task.taskID == EDailyTaskConfiguration::watchVideo) {
    if (open) SetUIEffect(0);
  } else {
    SetUIEffect(1);
  }
}

// Mixes the two colours channel by channel: at 0.5 the default reds 0.478 and 0.263 give 0.3705.
// The factor is clamped to 0..1 for the mix, but _uiEffect keeps the value as given. Alpha is set
// to 1 whatever the two colours hold.
void TaskItem::SetUIEffect(float factor) {
  _uiEffect = factor;
  if (engine::Button* button = rewardButton.Get()) {
    if (auto* image = dynamic_cast<engine::Image*>(button->targetGraphic.Get())) {
      const float f = factor < 0 ? 0 : (factor > 1 ? 1 : factor);
      image->color = engine::Color(goAdColor.r + (goColor.r - goAdColor.r) * f, goAdColor.g + (goColor.g - goAdColor.g) * f,
                                   goAdColor.b + (goColor.b - goAdColor.b) * f, 1);
    }
  }
}

// The first four kinds are advanced by playing, so they all start the next main level. A task id
// without a case does nothing.
void TaskItem::OnRewardBtnClicked() {
  if (!dailyTask) return;
  switch (dailyTask->taskID) {
    case EDailyTaskConfiguration::useHide:
    case EDailyTaskConfiguration::clickDiff:
    case EDailyTaskConfiguration::scaleImage:
    case EDailyTaskConfiguration::playMainLevel:
      StartMainButton();
      break;
    case EDailyTaskConfiguration::watchVideo:
      WatchVideo();
      break;
    case EDailyTaskConfiguration::playEventLevel:
      PlayEvent();
      break;
    default:
      break;
  }
}

void TaskItem::StartMainButton() {
  // Checked before any screen is closed, so a player without levels left stays on this one and
  // sees the tip.
  if (UserInfoManager::Instance().Level() >= MainLevelManager::MaxLevel()) {
    GameLog::LogError(kTag, "tip_no_more_level");
    TipUtil::ShowTip(ILTranslate::Translate("tip_no_more_level"));
    return;
  }
  CloseSuccessView();
  // The callbacks hold no reference to the row, which may be gone before they run. The task and
  // home screens are closed from the action given to StartLevel, not here, and that includes a
  // home screen just opened by CloseSuccessView.
  MainLevelManager::Instance().LoadLevel([](std::shared_ptr<LevelAsset> asset) {
    CatalogueHooks::StartLevel(std::move(asset), [] {
      ViewMgr* views = ViewMgr::Instance();
      if (!views) return;
      views->TryCloseView<TaskView>();
      views->TryCloseView<MainView>();
    }, false);
  });
}

void TaskItem::WatchVideo() {
  Analytics::DailyTaskItemClk("play", static_cast<int>(dailyTask->taskID));
  engine::Ref<TaskItem> self(this);
  ProgressionHooks::WatchTaskAd([self] {
    // Progress is added before the row is tested, so a watched ad counts even if the screen was
    // closed meanwhile; Refresh then shows the new count.
    TaskManager::AddTaskSchedule(EDailyTaskConfiguration::watchVideo, 1);
    if (self) self->Refresh();
  }, {});
}

void TaskItem::PlayEvent() {
  ViewMgr* views = ViewMgr::Instance();
  if (views) ProgressionHooks::ClosePlayScreen();
  CloseSuccessView();
  // Reads dailyTask, so it must come before the task screen is closed, which may take this row
  // with it. The steps after it use no member of the row.
  Analytics::DailyTaskItemClk("play", static_cast<int>(dailyTask->taskID));
  if (views) views->TryCloseView<TaskView>();
  if (views) ProgressionHooks::OpenEventFromTask();
}

void TaskItem::OnClaimBtnClicked() {
  if (!dailyTask || dailyTask->status != EDailyTaskStatus::Complete) return;
  // A shared copy keeps the task alive for the callback, even if the row is cleared or bound to
  // another task before the reward display ends.
  std::shared_ptr<DailyTask> task = dailyTask;
  const int coins = task->GetAwardIcon();
  engine::Ref<TaskItem> self(this);
  ProgressionHooks::ShowCoinReward(
      coins, "dailyTask", [self, task] {
        Analytics::DailyTaskItemClk("claim", static_cast<int>(task->taskID));
        AchievementTool::IncDailyChallenger(1);
        // The claim has been reported and counted for the achievement by this point, with or
        // without the row. What follows needs the row, and the list is sorted before the view is
        // asked to reposition it.
        if (!self) return;
        self->Refresh();
        TaskManager::SortDailyTasks();
        if (TaskView* view = self->taskView.Get()) view->RefreshPos(self.Get());
      });
}

}  // namespace game
