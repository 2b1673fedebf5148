/*
 * Shows and hides a bubble by switching its canvas group, and lets an animated bubble be dismissed
 * by the next press. ShowBubble registers CheckClick with CoroutineTools; the first press, or
 * OnDestroy, takes it out again. _watching records that registration, so showing the bubble twice
 * does not register it twice.
 */
#include "game/foundation/BubbleBase.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/foundation/CommonAnimMgr.h"
#include "game/foundation/CoroutineTools.h"

namespace game {

namespace {
// Only the start of a press counts: a finger that is already down and held or moving does not.
bool PrimaryPointerWentDown() {
  if (engine::Input::GetMouseButtonDown(0)) return true;
  for (const engine::Touch& touch : engine::Input::Touches()) {
    if (touch.phase == engine::TouchPhase::Began) return true;
  }
  return false;
}

// Alpha alone would leave an invisible bubble catching taps, so input is switched together with
// it.
void SetShown(engine::CanvasGroup* group, bool shown) {
  if (!group) return;
  group->alpha = shown ? 1.0f : 0.0f;
  group->interactable = shown;
  group->blocksRaycasts = shown;
}
}  // namespace

void BubbleBase::Describe(engine::ComponentSchema& schema) {
  schema.Field("cg", &BubbleBase::cg)
      .Field("isShowAnim", &BubbleBase::isShowAnim)
      .Field("_isCheckClickOther", &BubbleBase::_isCheckClickOther)
      .Field("animationTransform", &BubbleBase::animationTransform)
      .Field("pivot", &BubbleBase::pivot);
}
SPOTDIFF_COMPONENT(BubbleBase, "BubbleBase");

void BubbleBase::Awake() {
  _animated = animationTransform ? animationTransform : engine::Ref<engine::RectTransform>(
                                                            engine::RectTransform::Of(GetGameObject()));
}

void BubbleBase::OnDestroy() { StopWatching(); }

void BubbleBase::ShowBubble() {
  SetShown(cg.Get(), true);
  // Without isShowAnim the method ends here: no pop and no tap watcher, so the bubble stays until
  // ResetBubble is called.
  if (!isShowAnim) return;
  PlayBubbleAnim();
  if (_isCheckClickOther && !_watching) {
    if (CoroutineTools* tools = CoroutineTools::Instance()) {
      tools->AddUpdateFunction(CoroutineTools::Action(this, &BubbleBase::CheckClick));
      _watching = true;
    }
  }
}

// Only hides. A running watcher stays registered until the next press or OnDestroy.
void BubbleBase::ResetBubble() { SetShown(cg.Get(), false); }

void BubbleBase::PlayBubbleAnim() {
  // The pivot is set only on an explicitly assigned part; a bubble that animates its own rect
  // keeps the pivot it has.
  if (animationTransform) animationTransform->pivot = pivot;
  CommonAnimMgr::Instance().PlayBubbleAnim(_animated.Get());
}

void BubbleBase::CheckClick() {
  if (!_isCheckClickOther || !PrimaryPointerWentDown()) return;
  StopWatching();
  ResetBubble();
}

void BubbleBase::StopWatching() {
  if (!_watching) return;
  _watching = false;
  if (CoroutineTools* tools = CoroutineTools::Instance()) {
    tools->RemoveUpdateFunction(CoroutineTools::Action(this, &BubbleBase::CheckClick));
  }
}

}  // namespace game
