#pragma once
// Sprite measurements.
namespace engine {
class Sprite;
}

namespace game {

class SpriteExtension {
 public:
  // Width over height of the sprite's rectangle; 0 for a missing sprite or one without height.
  static float GetAspectRatio(const engine::Sprite* sprite);
};

}  // namespace game
