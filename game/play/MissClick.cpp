/*
 * Drives the whole miss marker from Show, which restarts one scale sequence on the marker's own
 * rect and parks it when the sequence completes.
 */
#include "game/play/MissClick.h"

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/foundation/VibrationController.h"

namespace game {

void MissClick::Describe(engine::ComponentSchema&) {}
SPOTDIFF_COMPONENT(MissClick, "MissClick");

void MissClick::Show(engine::Vector2 anchoredPosition) {
  engine::RectTransform* rect = engine::RectTransform::Of(GetGameObject());
  engine::Tweens::KillTweensOf(rect);
  rect->anchoredPosition = anchoredPosition;
  rect->localScale = {0, 0, 1};
  VibrationController::Instance().Vibration_MediumImpact();
  // Held as a Ref so the callback can test that the rect still exists.
  engine::Ref<engine::RectTransform> target(rect);
  // The four steps add up to 0.9 s and have to match Duration in the class.
  engine::Sequence::Create()
      .Append(engine::Tweens::Scale(rect, 1.0f, 0.3f))
      .Append(engine::Tweens::Scale(rect, 0.8f, 0.15f))
      .Append(engine::Tweens::Scale(rect, 1.0f, 0.15f))
      .Append(engine::Tweens::Scale(rect, 0.0f, 0.3f))
      .SetLink(GetGameObject())
      .OnComplete([target] {
        if (target) target->anchoredPosition = ParkedPosition;
      });
}

}  // namespace game
