#pragma once
// A simpler miss marker beside PictureMiss: it pops up at a place, pulses and shrinks away, then
// waits parked off the board.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class ComponentSchema;
}

namespace game {

class MissClick : public engine::Behaviour<MissClick> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  static constexpr float Duration = 0.3f + 0.15f + 0.15f + 0.3f;
  static constexpr engine::Vector2 ParkedPosition{1000, 1000};

  void Show(engine::Vector2 anchoredPosition);
};

}  // namespace game
