/*
 * Flies one pooled marker from a found difference to its target. Show takes the marker from the
 * pool, moves it onto the board's canvas and starts PlayFlyAnim without awaiting it; PlayFlyAnim
 * picks a path, waits for the tween and hands the marker back after a short rest.
 */
#include "game/play/DiffFlyItem.h"

#include "engine/core/Async.h"
#include "engine/core/Cancellation.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/foundation/DiffFlyAnimHelper.h"
#include "game/play/UIPool.h"

namespace game {

SPOTDIFF_COMPONENT(DiffFlyItem, "DiffFlyItem");

// Falls linearly to a floor of 0.1 at 3 units: distance 1 gives (3 - 1) * 0.1 + 0.1 = 0.3,
// distance 0 gives 0.4.
float DiffFlyItem::FlySpread(float worldDistance) {
  return worldDistance < 3 ? (3 - worldDistance) * 0.1f + 0.1f : 0.1f;
}

float DiffFlyItem::WorldDistance(engine::Vector3 from, engine::Vector3 to, float canvasScale) {
  // A zero or negative scale counts as 1, which keeps the divisor below from becoming zero.
  const float scale = canvasScale > 0 ? canvasScale : 1;
  return (to.XY() - from.XY()).Magnitude() / (engine::Image::kReferencePixelsPerUnit * scale);
}

DiffFlyItem* DiffFlyItem::Show(engine::Vector3 startPos, engine::Vector3 endPos, engine::RectTransform* rectDiffBoard,
                               bool isLast, float duration) {
  DiffFlyItem* item = UIPool::SpawnDiffFlyItem(startPos);
  if (!item) return nullptr;
  auto* rect = engine::RectTransform::Of(item->GetGameObject());
  // The pool root draws nowhere: the marker flies on the canvas of the board it leaves.
  if (rectDiffBoard) {
    engine::GameObject* top = rectDiffBoard->GetGameObject();
    // The walk does not stop at the first canvas, so `top` ends as the outermost one; with none
    // found, the board itself becomes the parent.
    for (engine::GameObject* up = top; up; up = up->Parent())
      if (up->GetComponent<engine::Canvas>()) top = up;
    rect->SetParent(top, true);
    item->GetGameObject()->SetActive(true);
  }
  rect->SetPosition(startPos);
  engine::Forget(item->PlayFlyAnim(startPos, endPos, rectDiffBoard, isLast, duration));
  return item;
}

engine::Task<void> DiffFlyItem::PlayFlyAnim(engine::Vector3 startPos, engine::Vector3 endPos,
                                            engine::RectTransform* rectDiffBoard, bool isLast, float duration) {
  // Tested after the wait, since the marker can be gone by the time the coroutine resumes.
  engine::Ref<DiffFlyItem> self(this);
  auto* rect = engine::RectTransform::Of(GetGameObject());
  engine::Tween path;
  if (isLast) {
    path = DiffFlyAnimHelper::AFRandomCircleMove(rect, endPos, rectDiffBoard, duration);
  } else {
    const float spread = FlySpread(WorldDistance(startPos, endPos, rect->LossyScale().x));
    path = DiffFlyAnimHelper::AFRandomMovePath(rect, endPos, 3, duration, spread);
  }
  const float despawn = isLast ? kLastDespawnDelay : kDespawnDelay;
  // Without a tween the marker still goes back, after the flight's planned time plus the rest: 0.5
  // s and 0.4 s make 0.9 s.
  if (!path) {
    UIPool::DeSpawnDiffFlyItem(this, duration + despawn);
    co_return;
  }
  path.SetLink(GetGameObject());
  try {
    co_await path.AsyncWaitForCompletion();
  } catch (const engine::OperationCanceledException&) {
    co_return;  // the marker went away mid-flight
  }
  if (self) UIPool::DeSpawnDiffFlyItem(self.Get(), despawn);
}

}  // namespace game
