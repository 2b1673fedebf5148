#pragma once
// The game's two scenes, registered with the scene manager by their keys: the first
// scene ("Splash": only the loader of the game scene) and the game scene ("Game": the
// main-thread tools and the minute tick, the one-touch event system, the UI canvas with
// the eight screen layers and the screen manager, the splash screen above them, and the
// start-up root).
namespace game {

class GameScene {
 public:
  static constexpr const char* kFirstScene = "Splash";
  static constexpr const char* kGameScene = "Game";
  static constexpr const char* kSplashLayout = "Views/SplashView";

  // Also installs the foundation's hooks into the areas (AreaWiring).
  static void Register();
};

}  // namespace game
