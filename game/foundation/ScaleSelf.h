#pragma once
// Pulses its object between its normal size and `maxScale`, one second each way, for ever.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class ComponentSchema;
}  // namespace engine

namespace game {

class ScaleSelf : public engine::Behaviour<ScaleSelf> {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(engine::ComponentSchema& schema);
  engine::Vector3 maxScale{1.5f, 1.5f, 1};

  void Start() override;

 private:
  void Grow();
  void Shrink();
};

}  // namespace game
