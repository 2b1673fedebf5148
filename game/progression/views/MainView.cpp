/*
 * Runs the home screen from its showing to the hand-over to a level, the task list or an event.
 * OnInitView wires the buttons once and stores the bars' resting places, and each OnShow redraws
 * the labels, locks and dots from the player record, the remote settings and the event hooks. A
 * level button loads its picture first; only then do the bars slide away, and a timer starts the
 * level, whose answer closes the screen. OnClose puts the bars back for the next showing.
 * Callbacks that may outlive the screen hold a Ref and test it before use.
 */
#include "game/progression/views/MainView.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/device/DeviceInfo.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/layout/ComponentSchema.h"
#include "game/catalogue/CatalogueHooks.h"
#include "game/catalogue/FunctionRemoteConfig.h"
#include "game/catalogue/GameConfig.h"
#include "game/catalogue/HardLevelPictureAssets.h"
#include "game/catalogue/MainLevelManager.h"
#include "game/catalogue/RemoteConfigManager.h"
#include "game/catalogue/SpecialLocalData.h"
#include "game/foundation/DateTime.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/ILConsts.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/PopupWindowsMgr.h"
#include "game/foundation/SoundMgr.h"
#include "game/foundation/StorageTool.h"
#include "game/foundation/TimeUtility.h"
#include "game/foundation/ViewMgr.h"
#include "game/foundation/ViewWidgets.h"
#include "game/integration/Analytics.h"
#include "game/progression/AchievementTool.h"
#include "game/progression/DailyTask.h"
#include "game/progression/GloryConfig.h"
#include "game/progression/GlorySystem.h"
#include "game/progression/ProgressionHooks.h"
#include "game/progression/TaskManager.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/GloryView.h"
#include "game/progression/views/MessageView.h"
#include "game/progression/views/RankView.h"
#include "game/progression/views/SettingView.h"
#include "game/progression/views/TaskView.h"
#include "game/progression/widgets/ItemLabelView.h"

namespace game {
namespace {

// Shared by the bars' slide and the timer that starts the level, so the level begins as the bars
// arrive. Changing one without the other would cut the slide short or leave a pause.
constexpr float kEnterSeconds = 0.5f;
// The last locked value, not the first open one: the checks use "greater than", so 10 is still
// locked and 11 opens.
constexpr int kTaskUnlock = 10;
const engine::Color kWhite{1, 1, 1, 1};

int PlayerLevel() { return UserInfoManager::Instance().Level(); }

// A started or playable special level waits.
bool SpecialWaits() { return SpecialLocalData::Instance().GetHaveNotFinishLevel(); }

// Event levels won.
int EventPassLevelCount() { return ProgressionHooks::EventLevelsWon(); }

// Some current daily task is finished and waits for its claim.
bool TaskCompleteWaits() {
  // Before the task data has been read there is nothing to claim, so the answer is no and the red
  // dot stays off.
  if (!TaskManager::IsReadData()) return false;
  for (const auto& daily : TaskManager::DailyTasks())
    if (daily && daily->status == EDailyTaskStatus::Complete) return true;
  return false;
}

}  // namespace

void MainView::Describe(engine::ComponentSchema& schema) {
  ViewBase::Describe(schema);
  schema.Field("_rectTop", &MainView::_rectTop)
      .Field("_rectContent", &MainView::_rectContent)
      .Field("_rectBottom", &MainView::_rectBottom)
      .Field("_btnStartLevel", &MainView::_btnStartLevel)
      .Field("_btnHardPlayLevel", &MainView::_btnHardPlayLevel)
      .Field("_btnSuperHardLevel", &MainView::_btnSuperHardLevel)
      .Field("_txtLevel", &MainView::_txtLevel)
      .Field("_txtHardLevel", &MainView::_txtHardLevel)
      .Field("_txtSuperHardLevel", &MainView::_txtSuperHardLevel)
      .Field("_itemGold", &MainView::_itemGold)
      .Field("_imgGlory", &MainView::_imgGlory)
      .Field("_txtGloryLevel", &MainView::_txtGloryLevel)
      .Field("_txtGloryName", &MainView::_txtGloryName)
      .Field("_btnSetting", &MainView::_btnSetting)
      .Field("_btnRank", &MainView::_btnRank)
      .Field("_btnAward", &MainView::_btnAward)
      .Field("_btnAchievements", &MainView::_btnAchievements)
      .Field("_btnGlory", &MainView::_btnGlory)
      .Field("_btnSpecial", &MainView::_btnSpecial)
      .Field("_objSpecialRedPoint", &MainView::_objSpecialRedPoint)
      .Field("_btnEvent", &MainView::_btnEvent)
      .Field("eventBubble", &MainView::eventBubble)
      .Field("_txtEventTip", &MainView::_txtEventTip)
      .Field("noEventBubble", &MainView::noEventBubble)
      .Field("_btnTask", &MainView::_btnTask)
      .Field("_objTaskRedPoint", &MainView::_objTaskRedPoint)
      .Field("_objTaskTip", &MainView::_objTaskTip)
      .Field("taskBubble", &MainView::taskBubble)
      .Field("task", &MainView::task)
      .Field("_event", &MainView::_event)
      .Field("atlasSystem", &MainView::atlasSystem)
      .Field("_colorGrey", &MainView::_colorGrey);
}

void MainView::OnInitView() {
  // A second call must do nothing: it would add each button's listener again, so one press would
  // act twice, and would count another log-in for the daily task.
  if (_created) return;
  _created = true;
  // OnDestroy removes this listener by building an equal delegate, so the object and method named
  // in both places must stay the same.
  EventMgr::Instance().AddListener(EventDelegate<EventRestoreProgress>(this, &MainView::OnRestoreProgress));
  if (_btnEvent) _imgEvent = engine::Ref<engine::Image>(_btnEvent->GetComponent<engine::Image>());
  if (_btnTask) _imgTask = engine::Ref<engine::Image>(_btnTask->GetComponent<engine::Image>());
  // Taken before any slide has moved the bars. OnClose returns the top and bottom bars to these
  // places.
  if (_rectTop) _initRectTopPos = _rectTop->anchoredPosition;
  if (_rectContent) _initRectContentPos = _rectContent->anchoredPosition;
  if (_rectBottom) _initRectBottomPos = _rectBottom->anchoredPosition;
  if (_objTaskTip) _objTaskTip->SetActive(false);
  for (const auto& bubble : {taskBubble, eventBubble, noEventBubble})
    if (bubble) bubble->ResetBubble();

  if (_btnSetting) _btnSetting->onClick.AddListener([] { ViewMgr::Instance()->ShowView<SettingView>(); });
  if (_btnRank) _btnRank->onClick.AddListener([] { RankView::StaticShowTrophyRankView(); });
  if (_btnAward) _btnAward->onClick.AddListener([] { ProgressionHooks::OpenTrophies(); });
  if (_btnAchievements) _btnAchievements->onClick.AddListener([] { AchievementTool::OnClickAchievementsButton(); });
  engine::Ref<MainView> self(this);
  if (_btnGlory) {
    _btnGlory->onClick.AddListener([self] {
      // The home screen closes from the callback of ShowView rather than straight after the press,
      // and only if it still exists by then.
      ViewMgr::Instance()->ShowView<GloryView>([self](GloryView*) {
        if (self) self->CloseSelf();
      });
    });
  }
  ViewWidgets::Bind(_btnStartLevel.Get(), this, &MainView::OnLevelStartBtnClick);
  ViewWidgets::Bind(_btnHardPlayLevel.Get(), this, &MainView::OnHardLevelStartBtnClick);
  ViewWidgets::Bind(_btnSuperHardLevel.Get(), this, &MainView::OnSuperHardLevelStartBtnClick);
  ViewWidgets::Bind(_btnTask.Get(), this, &MainView::OnTaskBtnClick);
  ViewWidgets::Bind(_btnEvent.Get(), this, &MainView::OnEventButtonClick);
  if (_btnSpecial) _btnSpecial->onClick.AddListener([] { CatalogueHooks::OpenCollections(); });
  // Created once per process, so the log-in task gains at most one a launch.
  TaskManager::AddTaskSchedule(EDailyTaskConfiguration::logGame, 1);
}

void MainView::OnDestroy() {
  // The listener exists only if OnInitView ran, so a view destroyed before that has nothing to
  // remove.
  if (_created)
    EventMgr::Instance().RemoveListener(EventDelegate<EventRestoreProgress>(this, &MainView::OnRestoreProgress));
}

void MainView::OnShow(const MainViewArgs& args) {
  // Comes before RefreshEvent, which asks the same hooks whether an event can be shown.
  ProgressionHooks::InitEvents();
  if (SoundMgr::InstanceExists()) SoundMgr::Instance()->PlayMusic(SoundMgr::ClipType::Normal);
  RefreshLevelBtnShow();
  if (_itemGold) _itemGold->RefreshItem();
  // PlayEnterSequence switches the content off and OnClose does not switch it back, so without
  // this line the screen would return with its middle empty.
  if (_rectContent) _rectContent->GetGameObject()->SetActive(true);
  RefreshGlory();
  RefreshEvent();
  if (_objSpecialRedPoint) _objSpecialRedPoint->SetActive(SpecialWaits());
  // The notice is tried first, even when tryPopups is false. If it shows, the scheduler is not
  // called here; the notice's own callback gives it the turn, so the two never open together from
  // this call.
  if (!ShowDamagedRecordsNotice(args.tryPopups) && args.tryPopups) {
    PopupWindowsMgr* popups = PopupWindowsMgr::Instance();
    popups->SetUp();  // it may not have started yet
    popups->TryShowView();
  }
  auto functions = GameConfig::GetConfig<FunctionRemoteConfig>();
  if (task) task->SetActive(functions->isOpenTask);
  if (_event) _event->SetActive(functions->isOpenEvent);
  if (atlasSystem) atlasSystem->SetActive(functions->isOpenAtlasSystem);
  // Undoes the click lock that PlayEnterSequence sets, in case the last showing ended with it
  // still on.
  SetViewClickActive(true);
  ProgressionHooks::HomeShown();
}

bool MainView::ShowDamagedRecordsNotice(bool popupsAfter) {
  // Found while the game started (a first start goes through the first level before this).
  if (StorageTool::TakeDamaged().empty()) return false;
  // The callback captures only the flag, by value, and reaches the scheduler through its
  // singleton, so it does not depend on this screen still being there.
  MessageViewArgs notice(ILTranslate::Translate(ILConsts::TipRecordDamaged), true, false, false, {}, [popupsAfter] {
    // Their turn comes once the notice is gone; not while the game shuts down.
    if (!popupsAfter || !PopupWindowsMgr::InstanceExists()) return;
    PopupWindowsMgr* popups = PopupWindowsMgr::Instance();
    popups->SetUp();
    popups->TryShowView();
  });
  notice.confirmOnly = true;
  ViewMgr::Instance()->ShowView<MessageView>(std::move(notice));
  return true;
}

void MainView::OnClose() {
  // The slides are stopped before the positions are written; a slide still running could otherwise
  // move the bars away again after the reset.
  _topMove.Kill(true);
  _bottomMove.Kill(true);
  if (_rectTop) _rectTop->anchoredPosition = _initRectTopPos;
  if (_rectBottom) _rectBottom->anchoredPosition = _initRectBottomPos;
}

void MainView::Update() {
  // The platform game service's sign-in only gates the achievements entry on one phone system.
  if (_btnAchievements && !_btnAchievements->GetGameObject()->ActiveSelf()) _btnAchievements->GetGameObject()->SetActive(true);
}

void MainView::RefreshLevelBtnShow() {
  // Buttons and labels are passed in the same order, normal, hard, super hard; keep both lists in
  // step or a label would go with the wrong button.
  MainLevelManager::ShowPlayButtons(_btnStartLevel.Get(), _btnHardPlayLevel.Get(), _btnSuperHardLevel.Get(),
                                    {_txtLevel.Get(), _txtHardLevel.Get(), _txtSuperHardLevel.Get()});
}

bool MainView::IsEventRunning() { return ProgressionHooks::IsEventShown(); }

// Level 8 with 3 event wins gives 11 and passes the limit of 10; level 10 with no wins gives 10
// and does not.
int MainView::TaskUnlockCount() { return EventPassLevelCount() + PlayerLevel(); }

namespace {

// A grey entry also shows its lock: colour alone does not tell the state.
void ShowEntryState(engine::Image* image, bool open, const engine::Color& grey) {
  if (!image) return;
  image->color = open ? kWhite : grey;
  if (engine::GameObject* lock = image->GetGameObject()->Find("Lock")) lock->SetActive(!open);
}

}  // namespace

void MainView::RefreshEvent() {
  ShowEntryState(_imgTask.Get(), PlayerLevel() > kTaskUnlock, _colorGrey);
  // Below the limit the second check is skipped, and with it the first-use hint that
  // CheckTaskRedPointActive switches on, so a locked entry shows neither dot nor hint.
  if (_objTaskRedPoint) _objTaskRedPoint->SetActive(TaskUnlockCount() > kTaskUnlock && CheckTaskRedPointActive());
  // With eventsOpen at 5, level 5 is still locked and level 6 opens. OnEventButtonClick tests the
  // exact opposite, so change both together.
  const bool eventOpen = PlayerLevel() > RemoteConfigManager::Instance().eventsOpen() && IsEventRunning();
  ShowEntryState(_imgEvent.Get(), eventOpen, _colorGrey);
}

void MainView::RefreshRedPoint() {
  if (_objTaskRedPoint) _objTaskRedPoint->SetActive(CheckTaskRedPointActive());
}

bool MainView::CheckTaskRedPointActive() {
  if (_objTaskTip) _objTaskTip->SetActive(!UserInfoManager::Instance().Data().IsNoUseTaskButton());
  return TaskCompleteWaits();
}

void MainView::TipAnimation() {
  if (taskBubble) taskBubble->ShowBubble();
}
void MainView::NoEventTipShow() {
  if (noEventBubble) noEventBubble->ShowBubble();
}

// Compares the start of today with the stored day. A stored day 86400 s back answers true and is
// replaced by today, so a second call on the same day finds an offset of 0 and answers false. The
// answer can therefore be had once a day: a caller that drops it loses it.
bool MainView::CheckIsNewDayLoginGame() {
  const DateTime now = DateTime::Now();
  const int today = TimeUtility::GetTimeStamp(now.Date());
  LocalUserInfo& local = UserInfoManager::Instance().LocalUserData();
  const int saved = local.LastLoginGameTime();
  // Widened before subtracting, so two distant int stamps cannot overflow.
  const long long offset = static_cast<long long>(today) - saved;
  SPOTDIFF_LOG("[AD] CheckNewDay timeNow:" + std::to_string(today) + ", saveLastTime:" + std::to_string(saved) +
               ", offset:" + std::to_string(offset));
  // The absolute value makes a device clock set back by a day or more count as a new day too,
  // instead of blocking the check until the stored day is reached again.
  if (std::llabs(offset) < 86400) return false;
  local.SetLastLoginGameTime(today);
  return true;
}

void MainView::RefreshGlory() {
  const GloryGradeConfig grade = GlorySystem::GetGradeConfig(PlayerLevel(), true);
  // When the grade has no icon, the badge keeps the sprite it already has rather than going blank.
  if (_imgGlory) {
    // Drawn in the badge's box: the packaged grade art is smaller than the badge.
    if (auto icon = grade.GetGradeIcon()) _imgGlory->sprite = icon;
  }
  if (_txtGloryLevel) _txtGloryLevel->text = std::to_string(grade.grade);
  if (_txtGloryName) {
    _txtGloryName->visualOrder = ILTranslate::CurrentIsRTLLanguage();
    _txtGloryName->text = grade.GetGradeName();
  }
}

// A restore can change the level and the coins while the screen is open, so what is drawn from
// them is redrawn at once.
void MainView::OnRestoreProgress(const EventRestoreProgress&) {
  RefreshLevelBtnShow();
  if (_itemGold) _itemGold->RefreshItem();
  RefreshGlory();
}

void MainView::OnLevelStartBtnClick() {
  // Loading may answer after the screen has gone; the asset is then dropped and no level starts.
  engine::Ref<MainView> self(this);
  MainLevelManager::Instance().LoadLevel([self](std::shared_ptr<LevelAsset> asset) {
    if (self) self->EnterLevel(std::move(asset));
  });
}

void MainView::OnHardLevelStartBtnClick() {
  engine::Ref<MainView> self(this);
  MainLevelManager::Instance().LoadHardLevel(LevelType::Hard, [self](std::shared_ptr<HardLevelPictureAssets> stage) {
    if (self) self->EnterStage(std::move(stage), LevelType::Hard);
  });
}

void MainView::OnSuperHardLevelStartBtnClick() {
  engine::Ref<MainView> self(this);
  MainLevelManager::Instance().LoadHardLevel(LevelType::SuperHard,
                                             [self](std::shared_ptr<HardLevelPictureAssets> stage) {
                                               if (self) self->EnterStage(std::move(stage), LevelType::SuperHard);
                                             });
}

void MainView::PlayEnterSequence() {
  // Blocks further presses during the slide, so a second level cannot be started. The level's
  // start callback lifts the lock.
  SetViewClickActive(false);
  const engine::SafeAreaRect safe = engine::DeviceInfo::Instance().SafeArea();
  const float screenHeight = static_cast<float>(engine::DeviceInfo::Instance().ScreenHeight());
  if (_rectTop) {
    // The strip of screen left over by the safe area, plus the bar's own height. With a screen of
    // 2400, a safe area of height 2240 at y 60 and a bar of 200, the target is 100 + 200 = 300.
    const float offTop = screenHeight - safe.height - safe.y + _rectTop->sizeDelta.y;
    _topMove = engine::Tweens::AnchorPosY(_rectTop.Get(), offTop, kEnterSeconds);
  }
  // Mirrors the bar's offset: one resting at 120 goes to -120. This works only from the resting
  // place, since a second run from -120 would bring the bar back into view; OnClose restores it in
  // between.
  if (_rectBottom) _bottomMove = engine::Tweens::AnchorPosY(_rectBottom.Get(), -_rectBottom->anchoredPosition.y, kEnterSeconds);
  if (_rectContent) _rectContent->GetGameObject()->SetActive(false);
}

void MainView::EnterLevel(std::shared_ptr<LevelAsset> asset) {
  PlayEnterSequence();
  // The timer may hold a plain "this" because _timers is a member and goes with the screen. The
  // lambda is mutable so that the asset can be moved on instead of copied.
  _timers.After(kEnterSeconds, [this, asset = std::move(asset)]() mutable {
    // The level's start answers later: the screen may be gone by then.
    engine::Ref<MainView> self(this);
    CatalogueHooks::StartLevel(std::move(asset), [self] {
      if (!self) return;
      // Clicks come back before the close, while the view is known to exist.
      self->SetViewClickActive(true);
      self->CloseSelf();
    }, false);
  });
}

// Same steps and lifetime rules as EnterLevel; the type travels along because one path serves both
// hard and super hard stages.
void MainView::EnterStage(std::shared_ptr<HardLevelPictureAssets> stage, LevelType type) {
  PlayEnterSequence();
  _timers.After(kEnterSeconds, [this, stage = std::move(stage), type]() mutable {
    engine::Ref<MainView> self(this);
    CatalogueHooks::StartStage(std::move(stage), type, [self] {
      if (!self) return;
      self->SetViewClickActive(true);
      self->CloseSelf();
    }, false);
  });
}

void MainView::OnTaskBtnClick() {
  if (TaskUnlockCount() <= kTaskUnlock) {
    TipAnimation();
    return;
  }
  ViewMgr::Instance()->ShowView<TaskView>();
  UserData& data = UserInfoManager::Instance().Data();
  // Written on the first use only, so later presses leave the player record alone.
  if (!data.IsNoUseTaskButton()) data.SetIsNoUesTaskButton(true);
  // Called for its side effect: with the flag now set it hides the first-use hint at once. The
  // result is ignored, so the red dot does not change here.
  CheckTaskRedPointActive();
}

void MainView::OnEventButtonClick() {
  const int eventsOpen = RemoteConfigManager::Instance().eventsOpen();
  // The level is tested before the event, so a player below the limit reads which level is needed
  // even when no event runs.
  if (PlayerLevel() <= eventsOpen) {
    std::string tip = ILTranslate::Translate("Task/task_event_nulock");
    if (!tip.empty()) {
      // Replaces the three characters of the first "{0}" with the level: "Reach level {0}" and 20
      // give "Reach level 20". A text without the mark is shown as it is.
      if (auto at = tip.find("{0}"); at != std::string::npos) tip.replace(at, 3, std::to_string(eventsOpen));
    }
    if (_txtEventTip) {
      _txtEventTip->visualOrder = ILTranslate::CurrentIsRTLLanguage();
      _txtEventTip->text = tip;
    }
    if (eventBubble) eventBubble->ShowBubble();
    return;
  }
  if (!IsEventRunning()) {
    NoEventTipShow();
    return;
  }
  engine::Ref<MainView> self(this);
  ProgressionHooks::OpenEventFromHome([self] {
    if (self) self->CloseSelf();
  });
}

void MainView::Back() {
  // Captures nothing from the view, so it can run whatever has become of the home screen, and does
  // nothing when no engine is current.
  MessageView::Action quit = [] {
    if (auto* engine = engine::Engine::TryCurrent()) engine->Quit();
  };
  MessageView::ShowMessage(
      [](MessageView* view) {
        if (view) view->SetClaimBtnText(ILTranslate::Translate("btn_confirm"));
      },
      ILTranslate::Translate("game_quit"), true, false, true, quit);
}

}  // namespace game
