#pragma once
// Lets only one finger act on the UI at a time: of each frame's touches only the first that is
// not indirect is routed, so a second finger never presses a second button while the first is
// down. Nothing is routed while the app has no focus. Needs the event system on its object.
#include "engine/input/StandaloneInputModule.h"

namespace game {

class HandleOneTouchInputModule : public engine::Behaviour<HandleOneTouchInputModule, engine::StandaloneInputModule> {
 public:
  void Awake() override;
  bool ShouldIgnoreEventsOnNoFocus() const override { return true; }
  void Process() override;

 protected:
  bool ProcessTouchEvents() override;
};

}  // namespace game
