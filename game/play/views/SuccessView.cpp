/*
 * Plays the end of a won main-line level as a queue of steps: title and chest bar, chest progress,
 * rating prompt, task badge, buttons, glory grade. BuildMainPanel only fills the queue; OnShow
 * starts it with Continue, and each step has to call Continue itself when it is done, often from
 * the callback of a tween or of another view. A step that forgets to do so stops the chain, and
 * before the button step that leaves the buttons off. The play buttons load the next level first
 * and close this screen when its asset arrives.
 */
#include "game/play/views/SuccessView.h"

#include <exception>

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/catalogue/FunctionRemoteConfig.h"
#include "game/catalogue/GameConfig.h"
#include "game/catalogue/HardLevelPictureAssets.h"
#include "game/catalogue/MainLevelManager.h"
#include "game/catalogue/RemoteConfigManager.h"
#include "game/catalogue/views/SpecialView.h"
#include "game/catalogue/views/UnlockSpecialView.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/ILConsts.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/SoundDefine.h"
#include "game/foundation/SoundMgr.h"
#include "game/foundation/ViewMgr.h"
#include "game/foundation/ViewWidgets.h"
#include "game/play/LevelChest.h"
#include "game/play/LevelManager.h"
#include "game/play/PlayerChestData.h"
#include "game/play/views/ChestView.h"
#include "game/play/views/LevelView.h"
#include "game/play/widgets/TaskSettlementWidget.h"
#include "game/progression/GlorySystem.h"
#include "game/progression/RateConfig.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/MainView.h"
#include "game/progression/views/RateView.h"
#include "game/progression/views/TaskView.h"
#include "game/progression/widgets/TaskButton.h"
#include "game/progression/widgets/GloryLabel.h"

namespace game {
namespace {

// The search resumes behind the inserted value, so a value that itself contains the placeholder
// cannot loop forever. "Level {0}" with "12" gives "Level 12".
std::string Replace0(std::string text, const std::string& value) {
  for (std::size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + value.size()))
    text.replace(at, 3, value);
  return text;
}

bool IsOpenTask() { return GameConfig::GetConfig<FunctionRemoteConfig>()->isOpenTask; }
bool IsOpenAtlasSystem() { return GameConfig::GetConfig<FunctionRemoteConfig>()->isOpenAtlasSystem; }

}  // namespace

void SuccessView::Describe(engine::ComponentSchema& schema) {
  ViewBase::Describe(schema);
  schema.Field("TxtLevelName", &SuccessView::TxtLevelName)
      .Field("_txtChestProgress", &SuccessView::_txtChestProgress)
      .Field("chestSlider", &SuccessView::chestSlider)
      .Field("SliderRect", &SuccessView::SliderRect)
      .Field("BtnSpecialLevel", &SuccessView::BtnSpecialLevel)
      .Field("btnMainLevel", &SuccessView::btnMainLevel)
      .Field("btnHardLevel", &SuccessView::btnHardLevel)
      .Field("btnSuperHardLevel", &SuccessView::btnSuperHardLevel)
      .Field("BtnBackMain", &SuccessView::BtnBackMain)
      .Field("mainPlayText", &SuccessView::mainPlayText)
      .Field("hardPlayText", &SuccessView::hardPlayText)
      .Field("superHardPlayText", &SuccessView::superHardPlayText)
      .Field("_transNormalDifficult", &SuccessView::_transNormalDifficult)
      .Field("_objConfettiEffect", &SuccessView::_objConfettiEffect)
      .Field("_gloryLabel", &SuccessView::_gloryLabel)
      .Field("_taskButton", &SuccessView::_taskButton)
      .Field("_taskButtonPanel", &SuccessView::_taskButtonPanel)
      .Field("_taskEndPos", &SuccessView::_taskEndPos)
      .Field("taskSettlementWidget", &SuccessView::taskSettlementWidget)
      .Field("progressGreen", &SuccessView::progressGreen)
      .Field("_specialImgRedPoint", &SuccessView::_specialImgRedPoint)
      .Field("atlasSystem", &SuccessView::atlasSystem)
      .Field("task", &SuccessView::task);
}

void SuccessView::OnInitView() {
  if (engine::RectTransform* holder = _transNormalDifficult.Get())
    _txtNormalDifficult = holder->GetGameObject()->GetComponentInChildren<engine::Text>(true);
  // The back and main play buttons are missing here because BuildMainPanel binds them anew for
  // each main-line win.
  ViewWidgets::Bind(btnHardLevel.Get(), this, &SuccessView::OnHardLevelBtnClick);
  ViewWidgets::Bind(btnSuperHardLevel.Get(), this, &SuccessView::OnSuperHardLevelBtnClick);
  ViewWidgets::Bind(BtnSpecialLevel.Get(), this, &SuccessView::OnSpecialLevelBtnClick);
  if (TaskSettlementWidget* badge = taskSettlementWidget.Get()) badge->SetTaskStartPos();
  ViewWidgets::Bind(_taskButton.Get(), this, &SuccessView::OnTaskBtnClick);
  _taskBubble = engine::Ref<engine::GameObject>(GetGameObject()->Find(kTaskBubblePath));
  if (engine::GameObject* bubble = _taskBubble.Get()) bubble->SetActive(false);
}

// Locked, the entry looks and answers as the home screen's does: grey with its lock, and a tap
// shows when the tasks open.
void SuccessView::ShowTaskLock() {
  engine::Button* button = _taskButton.Get();
  if (!button) return;
  const bool open = TaskButton::IsUnlocked();
  if (auto* image = button->GetGameObject()->GetComponent<engine::Image>()) image->color = open ? kTaskColour : kLockedColour;
  if (engine::GameObject* lock = button->GetGameObject()->Find("Lock")) lock->SetActive(!open);
  // A bubble left open by an earlier visit must not greet the player on the next one.
  if (engine::GameObject* bubble = _taskBubble.Get()) bubble->SetActive(false);
}

// Unlocked, the tap opens the tasks on top of this screen; locked, it shows the bubble and hides
// it again after kTaskBubbleSeconds.
void SuccessView::OnTaskBtnClick() {
  if (TaskButton::IsUnlocked()) {
    ViewMgr::Instance()->ShowView<TaskView>();
    return;
  }
  engine::GameObject* bubble = _taskBubble.Get();
  if (!bubble) return;
  bubble->SetActive(true);
  engine::Ref<engine::GameObject> shown(bubble);
  After(kTaskBubbleSeconds, [shown] {
    if (shown) shown->SetActive(false);
  });
}

// Hands control to the next queued step. Call it once per finished step: a second call would start
// a later step while the next one is still running.
void SuccessView::Continue() { _linkedAction.PlayQueueAction(); }

// The action runs only while the view still exists. That is why callers such as OnChestViewClosed
// and AfterUnlockCheck may capture a bare this in what they pass.
void SuccessView::After(float seconds, std::function<void()> action) {
  engine::Ref<SuccessView> self(this);
  engine::Tweens::DelayedCall(seconds, [self, action = std::move(action)] {
    if (self.Get()) action();
  }).SetLink(GetGameObject());
}

void SuccessView::SetButtonsInteractable(bool interactable) {
  for (engine::Button* button : {BtnSpecialLevel.Get(), btnMainLevel.Get(), BtnBackMain.Get(), btnHardLevel.Get(),
                                 btnSuperHardLevel.Get(), _taskButton.Get()})
    if (button) button->SetInteractable(interactable);
}

void SuccessView::OnShow(const SuccessViewArgs& args) {
  _args = args;
  // Steps left from an earlier show would otherwise run ahead of the new ones.
  _linkedAction.Clear();
  _successLevelType = args.successLevelType;
  if (_successLevelType == LevelType::Main) {
    _isUnlockNewSpecialLevel = args.isUnlockNewSpecialLevel;
    _haveNotClearedSpecialLevel = args.haveNotClearedSpecialLevel;
    BuildMainPanel();
  }
  if (engine::GameObject* confetti = _objConfettiEffect.Get()) confetti->SetActive(true);
  SetViewClickable(true);
  if (TaskSettlementWidget* badge = taskSettlementWidget.Get()) badge->ResetTaskSlider();
  // Off until the queued button step, so a tap cannot leave the screen while the chest or the
  // rating prompt is still to come.
  SetButtonsInteractable(false);
  // Both flags serve one show only. BuildMainPanel has read them for the red dot by now, so
  // clearing them any earlier would lose the dot.
  _isUnlockNewSpecialLevel = false;
  _haveNotClearedSpecialLevel = false;
  Continue();
  ViewWidgets::SetShown(_taskButton.Get(), IsOpenTask());
  ShowTaskLock();
  if (SoundMgr* sound = SoundMgr::Instance()) sound->PlaySound(SoundDefine::SOUND_BANG, 1.0f, false);
  After(0.5f, [] {
    if (SoundMgr* sound = SoundMgr::Instance()) sound->PlaySound(SoundDefine::SOUND_STAR_WIN);
  });
  if (engine::GameObject* group = task.Get()) group->SetActive(IsOpenTask());
  if (engine::GameObject* group = atlasSystem.Get()) group->SetActive(IsOpenAtlasSystem());
}

void SuccessView::OnClose() {
  if (engine::GameObject* confetti = _objConfettiEffect.Get()) confetti->SetActive(false);
  if (GloryLabel* glory = _gloryLabel.Get()) glory->Reset();
}

// Sets up the main-line panel and queues its steps in the order they will play. Nothing runs until
// OnShow calls Continue.
void SuccessView::BuildMainPanel() {
  if (engine::GameObject* panel = _taskButtonPanel.Get()) {
    panel->SetActive(true);
    engine::RectTransform::Of(panel)->localScale = {1, 1, 1};
  }
  ViewWidgets::SetShown(BtnSpecialLevel.Get(), true);
  if (engine::Image* fill = progressGreen.Get()) fill->SetFillAmount(PlayerChestData::Instance().GetProgress());
  engine::Ref<SuccessView> self(this);
  for (auto [button, handler] : {std::pair{BtnBackMain.Get(), &SuccessView::OnBackMainBtnClick},
                                 std::pair{btnMainLevel.Get(), &SuccessView::OnMainLevelBtnClick}}) {
    if (!button) continue;
    // This runs again for each main-line win on the same buttons. Without the removal the handlers
    // would pile up, and one tap would load the level several times.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([self, handler = handler] {
      if (SuccessView* view = self.Get()) (view->*handler)();
    });
  }
  ViewWidgets::SetText(_txtNormalDifficult.Get(),
          ILTranslate::Translate(MainLevelManager::IsUserOutOfLevel() ? ILConsts::Btn_ComeSoon : ILConsts::Btn_Continue));
  if (engine::GameObject* dot = _specialImgRedPoint.Get())
    dot->SetActive(_haveNotClearedSpecialLevel || _isUnlockNewSpecialLevel);

  // The player's level has already moved past the one just won. The label starts from the old
  // level so that GloryStep can play the change: after winning level 20, level() is 21 and the
  // label starts at 20.
  if (GloryLabel* glory = _gloryLabel.Get()) glory->InitGloryShow(UserInfoManager::level() - 1, false);

  _linkedAction.EnqueueAction([self] { if (SuccessView* v = self.Get()) v->ShowTitleAndChest(); });
  _linkedAction.EnqueueAction([self] { if (SuccessView* v = self.Get()) v->ChestStep(); });
  _linkedAction.EnqueueAction([self] { if (SuccessView* v = self.Get()) v->RateCheck(); });
  // The hook may be unset, so it is tested before it is called. The badge step is queued only if
  // the hook reports a completed task and the task system is open.
  const bool hasTask = TaskSettlementWidget::CompletedTaskIconPath && TaskSettlementWidget::CompletedTaskIconPath();
  if (hasTask) {
    if (TaskSettlementWidget* badge = taskSettlementWidget.Get()) badge->SetIconImage();
    if (IsOpenTask()) _linkedAction.EnqueueAction([self] { if (SuccessView* v = self.Get()) v->TaskBadgeStep(); });
  }
  // The buttons come on before the glory step, so the player can move on without waiting for the
  // grade animation.
  _linkedAction.EnqueueAction([self] {
    if (SuccessView* v = self.Get()) {
      v->SetButtonsInteractable(true);
      v->Continue();
    }
  });
  _linkedAction.EnqueueAction([self] { if (SuccessView* v = self.Get()) v->GloryStep(); });
  SetBtnShow();
}

// Shows the state from before the win, so that ChestStep has something to animate from. With 3 of
// 5 wins counted the bar stands at 0.6 and the text reads "3/5"; the next step then moves on to 4
// of 5.
void SuccessView::ShowTitleAndChest() {
  _successLevel = UserInfoManager::level();
  // A broken translation costs only the title: the error is logged and reported, and the chest
  // part below still runs.
  try {
    ViewWidgets::SetText(TxtLevelName.Get(), Replace0(ILTranslate::Translate(ILConsts::Level_LevelComplete), std::to_string(_successLevel - 1)));
  } catch (const std::exception& e) {
    GameLog::LogError("翻译出错: key:" + ILConsts::Level_LevelComplete + " country:" +
                      std::to_string(static_cast<int>(ILTranslate::CurrentLanguage)) + " error: " + e.what());
    FirebaseExtension::LogException(e);
  }
  const ChestBonusItem* item = LevelChest::Current();
  if (!item) throw std::runtime_error("no chest item for the current chest id");
  const int done = LevelChest::CountBeforeWin();
  // Both counts are cast to float first, as an integer division would give 0 for any chest that is
  // not full.
  if (engine::Slider* slider = chestSlider.Get())
    slider->SetValueWithoutNotify(static_cast<float>(done) / static_cast<float>(item->level_count));
  ViewWidgets::SetText(_txtChestProgress.Get(), std::to_string(done) + "/" + std::to_string(item->level_count));
  if (engine::GameObject* row = SliderRect.Get()) row->SetActive(true);
  Continue();
}

void SuccessView::ChestStep() {
  const ChestBonusItem* item = LevelChest::Current();
  if (!item) throw std::runtime_error("no chest item for the current chest id");
  // The win was counted with the level it gave; a full chest is counted used when it is claimed.
  chest_finish_level = LevelChest::Count();
  // The item is copied because it is used again after the slider tween and handed to the chest
  // view, when the current chest may no longer be the same one.
  currentChestBonusItem = *item;
  const int count = currentChestBonusItem.level_count;
  engine::Ref<SuccessView> self(this);
  // Runs once the bar has arrived, so the text changes only then. At 4 of 5 the queue goes
  // straight on; at 5 of 5 the chest view opens, and the queue waits until OnChestViewClosed has
  // led back to Continue.
  auto finished = [self, count] {
    SuccessView* view = self.Get();
    if (!view) return;
    ViewWidgets::SetText(view->_txtChestProgress.Get(), std::to_string(view->chest_finish_level) + "/" + std::to_string(count));
    if (view->chest_finish_level < count) {
      view->Continue();
      return;
    }
    ViewMgr::Instance()->ShowView<ChestView>(
        [self] {
          if (SuccessView* v = self.Get()) v->OnChestViewClosed();
        },
        ChestViewArgs{view->currentChestBonusItem});
    // The full bar goes away behind the chest view; ShowTitleAndChest brings the row back for the
    // next win.
    if (engine::GameObject* row = view->SliderRect.Get()) row->SetActive(false);
  };
  const float to = static_cast<float>(chest_finish_level) / static_cast<float>(count);
  if (engine::Slider* slider = chestSlider.Get()) {
    // The tween reads and writes the slider over many frames, so it holds a Ref and copes with a
    // slider that disappears on the way.
    engine::Ref<engine::Slider> target(slider);
    engine::Tweens::To<float>([target] { return target.Get() ? target.Get()->Value() : 0.0f; },
                              [target](float v) {
                                if (engine::Slider* s = target.Get()) s->SetValueWithoutNotify(v);
                              },
                              to, kChestSliderTime)
        .SetLink(GetGameObject())
        .OnComplete(finished);
  } else {
    // Without a slider the same time passes and the same ending runs, so the queue does not depend
    // on the bar being there.
    After(kChestSliderTime, finished);
  }
}

// Refreshes the progress fill, as the chest may have changed it, then decides whether a newly
// unlocked special level is announced. Every branch ends in AfterUnlockCheck, which resumes the
// queue; a new branch must do the same.
void SuccessView::OnChestViewClosed() {
  if (engine::Image* fill = progressGreen.Get()) fill->SetFillAmount(PlayerChestData::Instance().GetProgress());
  After(0.35f, [this] {
    PlayerChestData& chest = PlayerChestData::Instance();
    const auto& allUnlocked = PlayerChestData::Hooks().isAllLevelUnlocked;
    // With no hook installed everything counts as unlocked, which skips the announcement.
    const bool everyUnlocked = allUnlocked ? allUnlocked() : true;
    // The announcement needs all of these: a level still locked, the flag for a new unlock, and
    // data for the special level. The next branch also wants the atlas system open.
    if (everyUnlocked || !chest.IsUnlockNewLevel || !chest.CurSpecialLevelData()) {
      AfterUnlockCheck();
    } else if (IsOpenAtlasSystem()) {
      engine::Ref<SuccessView> self(this);
      ViewMgr::Instance()->ShowView<UnlockSpecialView>([self] {
        if (SuccessView* v = self.Get()) v->AfterUnlockCheck();
      });
    } else {
      AfterUnlockCheck();
    }
  });
}

void SuccessView::AfterUnlockCheck() {
  // Cleared whether or not the announcement was shown, so the next chest does not announce the
  // same unlock again.
  PlayerChestData::Instance().IsUnlockNewLevel = false;
  After(0.5f, [this] { Continue(); });
}

// Decides whether to ask for a rating, testing the conditions in order: already rated, enough
// levels won, enough days, and enough days since the last prompt. Only the branch that opens
// RateView holds the queue; the others continue at once.
void SuccessView::RateCheck() {
  const RateConfig config = RateConfig::Parse(RemoteConfigManager::Instance().AppRater());
  LocalUserInfo& local = UserInfoManager::Instance().LocalUserData();
  const int passDays = local.GetLastPopGapPassDays();
  // The current level is the next one to play, so the number won is one less: at level 11 the
  // player has won 10, which is just enough when finish_games is 10.
  const int won = UserInfoManager::level() - 1;
  if (local.HasFinishRate()) {
    // A player who has already rated gets the system's rating prompt once the gap has passed. The
    // queue does not wait for it.
    if (passDays >= config.last_pop_gap_days) {
      SPOTDIFF_LOG_WARNING("Rate", "虽然完成评分，但是满足超出天数限制，尝试弹出系统评分窗口");
      mavo::sdk::framework::LegacySDKProxy::ShowRating();
    }
    Continue();
  } else if (won < config.finish_games) {
    SPOTDIFF_LOG_WARNING("Rate", detail::GameLogCore::Format("关卡没达到，finish_games[config:{0},user:{1}]",
                                                               {std::to_string(config.finish_games), std::to_string(won)}));
    Continue();
  } else if (local.GapDays() >= config.gap_days) {
    // The gap matters only if the prompt was shown before. With a gap of 7 days, a prompt shown 3
    // days ago blocks this one, while a player who has never seen it gets it right away.
    if (local.HasShowRate() && passDays < config.last_pop_gap_days) {
      SPOTDIFF_LOG_WARNING("Rate", detail::GameLogCore::Format("间隔天数没达到，last_pop_gap_days[config:{0},user:{1}]",
                                                                 {std::to_string(config.last_pop_gap_days), std::to_string(passDays)}));
      Continue();
    } else {
      engine::Ref<SuccessView> self(this);
      // The queue goes on from the close callback, so the task badge and the buttons wait until
      // the rating view is gone.
      ViewMgr::Instance()->ShowView<RateView>([self] {
        if (SuccessView* v = self.Get()) v->Continue();
      });
    }
  } else {
    SPOTDIFF_LOG_WARNING("Rate", detail::GameLogCore::Format("登录天数没达到，gap_days[config:{0},user:{1}]",
                                                               {std::to_string(config.gap_days), std::to_string(local.GapDays())}));
    Continue();
  }
}

void SuccessView::TaskBadgeStep() {
  engine::Ref<SuccessView> self(this);
  TaskSettlementWidget* badge = taskSettlementWidget.Get();
  // A missing badge must still pass control on, or the button step behind it would never run.
  if (!badge) {
    Continue();
    return;
  }
  // Without an end marker the badge flies to the world origin.
  const engine::Vector3 end = _taskEndPos ? _taskEndPos->Position() : engine::Vector3{};
  badge->ShowTaskComplete(end, [self] {
    if (SuccessView* v = self.Get()) v->Continue();
  });
}

// Raises the glory grade when the win has carried the player past the last level of a grade.
// Errors are logged here, so Continue is reached either way.
void SuccessView::GloryStep() {
  try {
    const int level = UserInfoManager::level();
    for (const GloryGradeConfig& row : GlorySystem::GloryConfig()->grade_list) {
      // A grade that ends at level 20 matches when the level is now 21. The comparison comes first
      // because IncreasePlayerGrade changes the player's grade and must run only on a match.
      if (level == row.end_level + 1 && GlorySystem::IncreasePlayerGrade()) {
        // The grade is read after the increase, so the label dissolves into the new one.
        if (GloryLabel* glory = _gloryLabel.Get()) glory->DissolveGloryUpLevel(GlorySystem::CurrentPlayerGradeConfig());
      }
    }
  } catch (const std::exception& e) {
    GameLog::LogError(std::string("SuccessView glory: ") + e.what());
  }
  Continue();
}

void SuccessView::SetBtnShow() {
  MainLevelManager::ShowPlayButtons(btnMainLevel.Get(), btnHardLevel.Get(), btnSuperHardLevel.Get(),
                                    {mainPlayText.Get(), hardPlayText.Get(), superHardPlayText.Get()});
}

// The screen stays up until the asset has arrived, then closes just before the level starts. The
// load lies outside the view check, so the level starts even if this view has gone in the
// meantime.
void SuccessView::OnMainLevelBtnClick() {
  engine::Ref<SuccessView> self(this);
  MainLevelManager::Instance().LoadLevel([self](std::shared_ptr<LevelAsset> asset) {
    if (SuccessView* view = self.Get()) view->CloseSelf();
    LevelManager::Instance().LoadLevel(std::move(asset), {}, false);
  });
}

void SuccessView::OnHardLevelBtnClick() { PlayStage(LevelType::Hard); }
void SuccessView::OnSuperHardLevelBtnClick() { PlayStage(LevelType::SuperHard); }

// Shared by the hard and super hard buttons; the type picks the stage and travels on to
// LevelManager. The order is that of OnMainLevelBtnClick: load, close, start.
void SuccessView::PlayStage(LevelType type) {
  engine::Ref<SuccessView> self(this);
  MainLevelManager::Instance().LoadHardLevel(type, [self, type](std::shared_ptr<HardLevelPictureAssets> stage) {
    if (SuccessView* view = self.Get()) view->CloseSelf();
    LevelManager::Instance().LoadLevel(std::move(stage), type, {}, false);
  });
}

// The hook gets the first say. If it returns true it has taken over, and this screen closes
// through the callback it was given. If it is unset or returns false, this screen and the level
// view close and the special level view opens.
void SuccessView::OnSpecialLevelBtnClick() {
  engine::Ref<SuccessView> self(this);
  const auto& play = PlayerChestData::Hooks().playWaitingLevel;
  if (play && play([self] {
        if (SuccessView* view = self.Get()) view->CloseSelf();
      }))
    return;
  CloseSelf();
  ViewMgr::Instance()->TryCloseView<LevelView>();
  ViewMgr::Instance()->ShowView<SpecialView>();
}

void SuccessView::OnBackMainBtnClick() {
  ViewMgr::Instance()->ShowView<MainView>();
  CloseSelf();
}

}  // namespace game
