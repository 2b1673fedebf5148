/*
 * Supplies the shared steps of a win screen and the reset that precedes them. OnInitView records
 * where the picture rests in the layout, BeginShowing moves it to the place it had in play, and
 * PictureStep flies it back to the recorded rest. Each step ends by calling Continue once,
 * directly when its widget is absent or from its animation's end, and that call plays the queue
 * on. A new step that misses this call on some path stalls the steps after it.
 */
#include "game/play/views/LevelEndView.h"

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/FunctionRemoteConfig.h"
#include "game/catalogue/GameConfig.h"
#include "game/foundation/SoundDefine.h"
#include "game/foundation/SoundMgr.h"
#include "game/play/LevelEndMixBase.h"
#include "game/play/LevelManager.h"
#include "game/play/widgets/TaskSettlementWidget.h"
#include "game/progression/widgets/TaskButton.h"

namespace game {
namespace {

bool IsOpenTask() { return GameConfig::GetConfig<FunctionRemoteConfig>()->isOpenTask; }

void PlaySound(const char* clip) {
  if (SoundMgr* sound = SoundMgr::InstanceExists() ? SoundMgr::Instance() : nullptr) sound->PlaySound(clip);
}

}  // namespace

// Must run before the first BeginShowing: the picture's position and world size are read here
// while it still stands where the layout put it, and PictureStep uses them as its goal.
void LevelEndView::OnInitView() {
  if (TaskButton* tasks = _taskButton.Get()) tasks->Init();
  if (TaskSettlementWidget* badge = taskSettlementWidget.Get()) badge->SetTaskStartPos();
  if (engine::RectTransform* picture = _rectDifferencePicture.Get()) {
    _initDifferencePicturePos = picture->Position();
    // Corners 0 and 2 are opposite, so their difference gives the size in world units: x from 1 to
    // 5 and y from 2 to 5 make 4 by 3.
    const auto corners = picture->GetWorldCorners();
    _initDifferencePictureSize = {corners[2].x - corners[0].x, corners[2].y - corners[0].y};
  }
}

void LevelEndView::OnClose() {
  if (LevelEndMixBase* overlay = levelEndMixBase.Get()) overlay->Reset();
  if (engine::GameObject* effect = _objFallDownEffect.Get()) effect->SetActive(false);
}

void LevelEndView::SetButtonsInteractable(bool interactable) {
  // Buttons() may hold null entries for buttons a layout lacks; they are skipped.
  for (engine::Button* button : Buttons())
    if (button) button->SetInteractable(interactable);
  if (TaskButton* tasks = _taskButton.Get()) tasks->SetInteractable(interactable);
}

void LevelEndView::BeginShowing(const std::optional<engine::Vector3>& position,
                                const std::optional<engine::Vector2>& size, bool rescaleWithoutSize) {
  // Steps and timers of the last showing go first, so that none of them acts on the screen while
  // it is being set up again.
  _queueEndSettlementActions.Clear();
  _timers.Reset();
  if (engine::RectTransform* picture = _rectDifferencePicture.Get()) {
    // A flight still running would overwrite the position and scale set below.
    engine::Tweens::KillTweensOf(picture);
    if (position) picture->SetPosition(*position);
    if (size) {
      // The given size is in world units; the rectangle's own are its parent's.
      const engine::Vector3 parentScale =
          picture->ParentRect() ? picture->ParentRect()->LossyScale() : engine::Vector3{1, 1, 1};
      // A world size of 4 by 2 under a parent scaled 0.02 becomes a sizeDelta of 200 by 100. A
      // zero parent scale counts as 1 to avoid dividing by zero.
      picture->sizeDelta = {size->x / (parentScale.x != 0 ? parentScale.x : 1),
                            size->y / (parentScale.y != 0 ? parentScale.y : 1)};
    }
    // The conversion above leaves out the picture's own scale, so that has to be 1 for the given
    // size to come out right.
    if (size || rescaleWithoutSize) picture->localScale = {1, 1, 1};
  }
  if (LevelEndMixBase* overlay = levelEndMixBase.Get()) {
    // The overlay is cleared before it is initialised again, since the same object serves each
    // showing.
    overlay->Reset();
    overlay->Init();
  }
  if (TaskSettlementWidget* badge = taskSettlementWidget.Get()) badge->ResetTaskSlider();
  SetButtonsInteractable(false);
  if (TaskButton* tasks = _taskButton.Get()) tasks->SetButtonActive();
}

void LevelEndView::EnqueueTaskBadge() {
  if (!LevelManager::Instance().ThisLevelCompletedTask) return;
  if (TaskSettlementWidget* badge = taskSettlementWidget.Get()) badge->SetIconImage();
  if (IsOpenTask()) _queueEndSettlementActions.EnqueueAction(Step(&LevelEndView::TaskBadgeStep));
}

void LevelEndView::ShowTaskArea() {
  if (engine::GameObject* area = task.Get()) area->SetActive(IsOpenTask());
}

void LevelEndView::Continue() { _queueEndSettlementActions.PlayQueueAction(); }

void LevelEndView::PictureStep() {
  engine::RectTransform* picture = _rectDifferencePicture.Get();
  if (!picture) {
    Continue();
    return;
  }
  engine::Tweens::KillTweensOf(picture);
  const auto corners = picture->GetWorldCorners();
  const float width = corners[2].x - corners[0].x;
  const float height = corners[2].y - corners[0].y;
  const engine::Vector3 scale = picture->localScale;
  // The flight changes scale, not sizeDelta. A picture 4 units wide at scale 1 whose rest width is
  // 6 grows to 1 * 6 / 4 = 1.5; a side without extent gets scale 1 instead of a division by zero.
  const engine::Vector3 to{width > 0 ? scale.x * _initDifferencePictureSize.x / width : 1,
                           height > 0 ? scale.y * _initDifferencePictureSize.y / height : 1, 1};
  engine::Tweens::Position(picture, _initDifferencePicturePos, kPictureFlyTime).SetLink(GetGameObject());
  auto landed = Step(&LevelEndView::Continue);
  // Position and scale take the same time, so only the scale's end plays the queue on; hooking
  // both would advance it twice.
  engine::Tweens::Scale(picture, to, kPictureFlyTime).SetLink(GetGameObject()).OnComplete(landed);
}

void LevelEndView::TitleStep() {
  engine::Ref<LevelEndView> self(this);
  // Shared by the animated and the titleless path. The star sound follows half a second later
  // through _timers, while Continue runs at once, so the next step doesn't wait for that sound.
  auto landed = [self] {
    LevelEndView* view = self.Get();
    if (!view) return;
    if (engine::GameObject* effect = view->_objFallDownEffect.Get()) effect->SetActive(true);
    PlaySound(SoundDefine::SOUND_BANG);
    view->_timers.After(0.5f, [] { PlaySound(SoundDefine::SOUND_STAR_WIN); });
    view->Continue();
  };
  engine::RectTransform* title = _rectTitle.Get();
  if (!title) {
    landed();
    return;
  }
  engine::Tweens::KillTweensOf(title);
  engine::Tweens::Scale(title, 1.0f, kPopTime).SetLink(GetGameObject()).OnComplete(landed);
}

void LevelEndView::TaskBadgeStep() {
  TaskSettlementWidget* badge = taskSettlementWidget.Get();
  if (!badge) {
    Continue();
    return;
  }
  const engine::Vector3 end = _taskEndPos ? _taskEndPos->Position() : engine::Vector3{};
  // The badge gets Continue as its callback, wrapped by Step so that a late call finds a destroyed
  // screen and does nothing.
  badge->ShowTaskComplete(end, Step(&LevelEndView::Continue));
}

}  // namespace game
