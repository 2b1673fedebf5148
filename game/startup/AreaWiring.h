#pragma once
// Connects the foundation's hooks to the areas that answer them. The game's scene
// registration calls it, so every road into the game has them installed.
namespace game {

struct AreaWiring {
  static void Install();
};

}  // namespace game
