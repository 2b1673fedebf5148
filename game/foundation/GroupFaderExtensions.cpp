/*
 * Sets a CanvasGroup's alpha and its two input flags in one go, or builds a tween for the alpha
 * alone. Enable and Disable are SetData with fixed values. DoAlpha leaves both flags as they are,
 * so a caller that fades a group out has to switch its input off separately, for example with
 * Disable in completeAction.
 */
#include "game/foundation/GroupFaderExtensions.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"

namespace game {

void GroupFaderExtensions::Enable(engine::CanvasGroup* group) { SetData(group, 1, true, true); }

void GroupFaderExtensions::Disable(engine::CanvasGroup* group) { SetData(group, 0, false, false); }

void GroupFaderExtensions::SetData(engine::CanvasGroup* group, float alpha, bool interactable, bool blocksRaycasts) {
  if (!group || group->IsDestroyed()) return;
  group->alpha = alpha;
  group->interactable = interactable;
  group->blocksRaycasts = blocksRaycasts;
}

engine::Tween GroupFaderExtensions::DoAlpha(engine::CanvasGroup* group, float startValue, float endValue,
                                            float duration, std::function<void()> completeAction,
                                            const std::optional<engine::AnimationCurve>& animationCurve) {
  engine::Tween tween = engine::Tweens::Alpha(group, endValue, duration);
  // The start value is applied by the tween's first update, not here.
  tween.From(startValue, false);
  // Without a curve the tween keeps the ease it was created with.
  if (animationCurve) tween.SetEase(*animationCurve);
  // An empty function, which is the default argument, is not attached.
  if (completeAction) tween.OnComplete(std::move(completeAction));
  return tween;
}

}  // namespace game
