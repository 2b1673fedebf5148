#pragma once
// Lets only one finger act on the UI at a time: the event system on the same object routes the
// first touch of each frame and ignores the others, and nothing while the app has no focus.
#include "engine/scene/Component.h"

namespace game {

class HandleOneTouchInputModule : public engine::Behaviour<HandleOneTouchInputModule> {
 public:
  void Awake() override;
  void OnEnable() override;
};

}  // namespace game
