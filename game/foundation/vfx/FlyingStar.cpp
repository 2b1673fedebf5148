/*
 * Adds a star's looks to the base flight: Init finds the animator, OnMoveStart restores what an
 * earlier flight left hidden or shrunk, and OnMoveEnd hides the body while the trail finishes
 * shrinking.
 */
#include "game/foundation/vfx/FlyingStar.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Animator.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace mavo::vfx {

void FlyingStar::Init() {
  _maxScale = 0.45f;
  if (!_animator) _animator = GetGameObject()->GetComponentInChildren<engine::Animator>(true);
  if (!_animator) engine::Log::Error("[VFX] FlyingStar needs an animator: " + GetGameObject()->Path());
}

void FlyingStar::OnMoveStart() {
  // The alive time counts from landing. A flight of 1.4 seconds gives 1.6, so the star is pooled
  // about 3 seconds after launch, when its trail, gone at 1.6, is long finished.
  aliveTime = _flyingTime + 0.2f;
  if (_itemObj) _itemObj->SetActive(true);
  if (auto* body = RectOf(_itemObj.Get())) body->localScale = {1, 1, 1};
  if (auto* trail = RectOf(_fxTrial.Get())) trail->localScale = {1, 1, 1};
  if (_animator) _animator->Play("Appear", 0);
  ShrinkTrailAfter(_fxTrial.Get(), _flyingTime);
}

void FlyingStar::OnMoveEnd() {
  if (_itemObj) _itemObj->SetActive(false);
}

void FlyingStar::Describe(engine::ComponentSchema& schema) {
  schema.Field("_animator", &FlyingStar::_animator)
      .Field("_itemObj", &FlyingStar::_itemObj)
      .Field("_fxTrial", &FlyingStar::_fxTrial);
}
SPOTDIFF_COMPONENT(FlyingStar, "FlyingStar");

}  // namespace mavo::vfx
