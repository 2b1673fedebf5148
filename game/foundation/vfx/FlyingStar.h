#pragma once
// A star: appears, flies, hides on arrival; its trail shrinks away before it goes back to the pool.
#include "engine/scene/Ref.h"
#include "game/foundation/vfx/FlyingItemBase.h"

namespace engine {
class ComponentSchema;
class Animator;
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace mavo::vfx {

class FlyingStar : public engine::Behaviour<FlyingStar, FlyingItemBase> {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(engine::ComponentSchema& schema);
  engine::Ref<engine::Animator> _animator;  // required
  engine::Ref<engine::GameObject> _itemObj;
  engine::Ref<engine::ParticleSystem> _fxTrial;  // optional

  using engine::Behaviour<FlyingStar, FlyingItemBase>::Clone;
  IFlyingItem* Clone() override { return FlyingItemBase::Clone(); }

  void Init() override;
  void OnMoveStart() override;
  void OnMoveEnd() override;
};

}  // namespace mavo::vfx
