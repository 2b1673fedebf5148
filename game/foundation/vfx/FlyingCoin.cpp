/*
 * Drives a coin's look over one flight: Init sets the arrival scale and finds the animator,
 * OnMoveStart resets the visuals and schedules the scaling and the trail's shrinking, and
 * OnMoveEnd hides the body.
 */
#include "game/foundation/vfx/FlyingCoin.h"

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Animator.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace mavo::vfx {

void FlyingCoin::Init() {
  _maxScale = 0.72f;
  if (!_animator) _animator = GetGameObject()->GetComponentInChildren<engine::Animator>(true);
}

void FlyingCoin::OnMoveStart() {
  // The extra 0.2 outlasts the flight, leaving time for the trail, which starts shrinking only at
  // arrival.
  aliveTime = _flyingTime + 0.2f;
  // Scales are reset because an earlier flight leaves the body at _maxScale.
  auto* body = RectOf(_itemObj.Get());
  if (body) body->localScale = {1, 1, 1};
  if (auto* trail = RectOf(_fxTrial.Get())) trail->localScale = {1, 1, 1};
  if (_itemObj) _itemObj->SetActive(true);
  if (_animator) _animator->Play("Rolling", 0);
  if (body) {
    // For a flight of 1, the body waits 0.857 and then goes from scale 1 to 0.72 in the remaining
    // 0.143.
    const float delay = 0.857f * _flyingTime;
    engine::Tweens::Scale(body, _maxScale, _flyingTime - delay).SetDelay(delay);
  }
  ShrinkTrailAfter(_fxTrial.Get(), _flyingTime);
}

void FlyingCoin::OnMoveEnd() {
  if (_itemObj) _itemObj->SetActive(false);
}

void FlyingCoin::Describe(engine::ComponentSchema& schema) {
  schema.Field("_itemObj", &FlyingCoin::_itemObj)
      .Field("_fxTrial", &FlyingCoin::_fxTrial)
      .Field("_animator", &FlyingCoin::_animator);
}
SPOTDIFF_COMPONENT(FlyingCoin, "FlyingCoin");

}  // namespace mavo::vfx
