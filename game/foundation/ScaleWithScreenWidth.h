#pragma once
// Shrinks a UI element on screens narrower than the design width; never enlarges it.
#include "engine/scene/Component.h"

namespace game {

class ScaleWithScreenWidth : public engine::Behaviour<ScaleWithScreenWidth> {
 public:
  float DesignWidth = 1080;

  void Awake() override;
};

}  // namespace game
