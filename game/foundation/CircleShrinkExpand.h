#pragma once
// Breathes its object's scale smoothly between 1 - `_shrinkNum` and 1 + `_expandNum` while
// enabled; snaps back to normal size when switched off.
#include "engine/scene/Component.h"

namespace engine {
class ComponentSchema;
}  // namespace engine

namespace game {

class CircleShrinkExpand : public engine::Behaviour<CircleShrinkExpand> {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(engine::ComponentSchema& schema);
  bool IsEnable = false;
  bool _isShrink = true;
  float _shrinkTime = 1;
  float _shrinkVelocity = 2;
  float _shrinkNum = 0.01f;
  float _expandNum = 1;

  void Update() override;
};

}  // namespace game
