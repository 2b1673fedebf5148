#pragma once
// A coin: rolls along its path, grows to its arrival size in the last seventh of the flight,
// hides on arrival and lets its trail shrink away before it goes back to the pool.
#include "engine/scene/Ref.h"
#include "game/foundation/vfx/FlyingItemBase.h"

namespace engine {
class ComponentSchema;
class Animator;
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace mavo::vfx {

class FlyingCoin : public engine::Behaviour<FlyingCoin, FlyingItemBase> {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(engine::ComponentSchema& schema);
  engine::Ref<engine::GameObject> _itemObj;
  engine::Ref<engine::ParticleSystem> _fxTrial;  // optional
  engine::Ref<engine::Animator> _animator;       // optional

  using engine::Behaviour<FlyingCoin, FlyingItemBase>::Clone;
  IFlyingItem* Clone() override { return FlyingItemBase::Clone(); }

  void Init() override;
  void OnMoveStart() override;
  void OnMoveEnd() override;
};

}  // namespace mavo::vfx
