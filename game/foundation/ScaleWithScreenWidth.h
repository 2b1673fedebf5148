#pragma once
// Shrinks a UI element on screens narrower than the design width; never enlarges it.
#include "engine/scene/Component.h"

namespace engine {
class ComponentSchema;
}  // namespace engine

namespace game {

class ScaleWithScreenWidth : public engine::Behaviour<ScaleWithScreenWidth> {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(engine::ComponentSchema& schema);
  float DesignWidth = 1080;

  void Awake() override;
};

}  // namespace game
