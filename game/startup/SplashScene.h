#pragma once
// The component of the first scene: loads the game scene by its addressable key,
// replacing the first scene, and starts again at once whenever a load fails.
#include <string>

#include "engine/core/Routine.h"
#include "engine/scene/Component.h"

namespace game {

class SplashScene : public engine::Behaviour<SplashScene> {
 public:
  static constexpr const char* kGameSceneKey = "Assets/Scenes/Game";

  void Start() override;
  int Attempts() const { return _attempts; }

 private:
  engine::Routine LoadGameScene();
  int _attempts = 0;
};

}  // namespace game
