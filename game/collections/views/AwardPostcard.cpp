/*
 * Shows, hides and flies one postcard picture. ShowCard undoes the shrinking that PlayCollectAnim
 * leaves behind, so the same card can be shown again after a flight.
 */
#include "game/collections/views/AwardPostcard.h"

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/foundation/CurveManager.h"

namespace game {

SPOTDIFF_COMPONENT(AwardPostcard, "AwardPostcard");

void AwardPostcard::Describe(engine::ComponentSchema& schema) {
  schema.Field("image", &AwardPostcard::image).Field("imageMinScale", &AwardPostcard::imageMinScale);
}

std::shared_ptr<engine::Sprite> AwardPostcard::Sprite() const { return image ? image->sprite : nullptr; }

void AwardPostcard::ShowCard(const std::shared_ptr<engine::Sprite>& sprite) {
  if (auto* rect = engine::RectTransform::Of(GetGameObject())) rect->localScale = {1, 1, 1};
  GetGameObject()->SetActive(true);
  if (image) image->sprite = sprite;
}

void AwardPostcard::HideCard() { GetGameObject()->SetActive(false); }

void AwardPostcard::PlayCollectAnim(const std::vector<engine::Vector3>& flyPath, std::function<void()> completeAction) {
  auto* rect = engine::RectTransform::Of(GetGameObject());
  // With no rect there is nothing to move, but the callback still runs, at once, so a caller
  // waiting for the end goes on.
  if (!rect) {
    if (completeAction) completeAction();
    return;
  }
  const CurveManager* curves = CurveManager::InstanceExists() ? CurveManager::Instance() : nullptr;
  const float time = curves ? curves->waitTime3 : 0.6f;
  engine::AnimationCurve ease = curves ? curves->animationCurve : engine::AnimationCurve();
  // Tweens already working on this rect are dropped, or two flights would pull at the same scale
  // and position.
  engine::Tweens::KillTweensOf(rect);
  // The shrinking and the movement share one time and ease, so they end together; only the
  // movement carries the callback.
  engine::Tweens::Scale(rect, imageMinScale, time).SetEase(ease);
  engine::PathOptions straight;
  straight.type = engine::PathType::Linear;
  engine::Tweens::PathPosition(rect, flyPath, time, straight)
      .SetEase(ease)
      .OnComplete([completeAction = std::move(completeAction)] {
        if (completeAction) completeAction();
      });
}

}  // namespace game
