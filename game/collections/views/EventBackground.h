#pragma once
// The event screen's backdrop: a vertical blend from its material's "_MainColor" at the top to
// "_SecondColor" at the bottom (each the image's own colour where the material has none), so an
// event's bundle can tint the screen with two colours.
#include "engine/ui/Image.h"

namespace game {

class EventBackground : public engine::Behaviour<EventBackground, engine::Image> {
 public:
  void PopulateMesh(engine::UIMesh& mesh) const override;
};

}  // namespace game
