#pragma once
// Showing, hiding and fading a group fader (CanvasGroup): one alpha, an interactable flag
// and an input-blocking flag for a whole UI subtree.
#include <functional>
#include <optional>

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Tween.h"

namespace engine {
class CanvasGroup;
}

namespace game {

class GroupFaderExtensions {
 public:
  // Alpha 1, interactable, blocks input.
  static void Enable(engine::CanvasGroup* group);
  // Alpha 0, not interactable, lets input through.
  static void Disable(engine::CanvasGroup* group);
  // Nothing for a missing or destroyed fader.
  static void SetData(engine::CanvasGroup* group, float alpha, bool interactable, bool blocksRaycasts);
  // Fades from `startValue` (not from the alpha the fader has) to `endValue`; the curve, when
  // given, is the ease. Returns the running tween at once.
  static engine::Tween DoAlpha(engine::CanvasGroup* group, float startValue, float endValue, float duration,
                               std::function<void()> completeAction = {},
                               const std::optional<engine::AnimationCurve>& animationCurve = std::nullopt);
};

}  // namespace game
