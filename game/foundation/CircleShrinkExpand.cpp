/*
 * Moves the scale towards one bound with SmoothDamp, then turns round near it and heads for the
 * other. The x scale stands for all three axes, and `_shrinkVelocity` carries the damping speed
 * from one update to the next.
 */
#include "game/foundation/CircleShrinkExpand.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Math.h"
#include "engine/core/Engine.h"
#include "engine/core/SmoothDamp.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace game {
void CircleShrinkExpand::Update() {
  auto* rect = engine::RectTransform::Of(GetGameObject());
  engine::Vector3& scale = rect->localScale;
  if (!IsEnable) {
    const engine::Vector3 d = scale - engine::Vector3{1, 1, 1};
    // Compares squared lengths, so 1e-10 means a distance of 0.00001. A scale already at rest is
    // not written again.
    if (d.x * d.x + d.y * d.y + d.z * d.z >= 1e-10f) scale = {1, 1, 1};
    return;
  }
  const float target = _isShrink ? 1 - _shrinkNum : 1 + _expandNum;
  const float x = scale.x;
  const float next =
      engine::SmoothDamp(x, target, _shrinkVelocity, _shrinkTime, engine::Engine::Current().Time().deltaTime);
  if (!engine::FloatApproximately(next, x)) scale = {next, next, next};
  // Turns within 0.1 of the bound, since damping slows down as it gets close. With the defaults
  // the bounds are 0.99 and 2, so the turns come at about 1.09 and 1.9.
  if (std::fabs(scale.x - target) <= 0.1f) _isShrink = !_isShrink;
}

void CircleShrinkExpand::Describe(engine::ComponentSchema& schema) {
  schema.Field("IsEnable", &CircleShrinkExpand::IsEnable)
      .Field("_shrinkTime", &CircleShrinkExpand::_shrinkTime)
      .Field("_shrinkNum", &CircleShrinkExpand::_shrinkNum)
      .Field("_expandNum", &CircleShrinkExpand::_expandNum);
}
SPOTDIFF_COMPONENT(CircleShrinkExpand, "CircleShrinkExpand");

}  // namespace game
