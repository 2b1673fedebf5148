/*
 * Runs an endless pulse as a chain of tweens: Grow and Shrink each start one, and its completion
 * calls the other.
 */
#include "game/foundation/ScaleSelf.h"

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace game {

void ScaleSelf::Start() {
  engine::RectTransform::Of(GetGameObject())->localScale = {1, 1, 1};
  Grow();
}

void ScaleSelf::Grow() {
  // The callback holds a Ref instead of `this`: if the component is gone when the tween completes,
  // Get gives null and the chain ends.
  engine::Ref<ScaleSelf> self(this);
  engine::Tweens::Scale(engine::RectTransform::Of(GetGameObject()), maxScale, 1.0f).OnComplete([self] {
    if (ScaleSelf* s = self.Get()) s->Shrink();
  });
}

void ScaleSelf::Shrink() {
  engine::Ref<ScaleSelf> self(this);
  engine::Tweens::Scale(engine::RectTransform::Of(GetGameObject()), engine::Vector3{1, 1, 1}, 1.0f).OnComplete([self] {
    if (ScaleSelf* s = self.Get()) s->Grow();
  });
}

void ScaleSelf::Describe(engine::ComponentSchema& schema) { schema.Field("maxScale", &ScaleSelf::maxScale); }
SPOTDIFF_COMPONENT(ScaleSelf, "ScaleSelf");

}  // namespace game
