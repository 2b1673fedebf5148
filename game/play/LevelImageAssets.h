#pragma once
// The six circle sprites a difference's found frame is chosen from; each number is the sprite's
// native diameter in pixels. They are drawn once, on first use.
#include <memory>

#include "engine/scene/Singleton.h"

namespace engine {
class Sprite;
}

namespace game {

class LevelImageAssets : public engine::Singleton<LevelImageAssets> {
 public:
  std::shared_ptr<engine::Sprite> spriteDiffCircle280;
  std::shared_ptr<engine::Sprite> spriteDiffCircle320;
  std::shared_ptr<engine::Sprite> spriteDiffCircle360;
  std::shared_ptr<engine::Sprite> spriteDiffCircle400;
  std::shared_ptr<engine::Sprite> spriteDiffCircle440;
  std::shared_ptr<engine::Sprite> spriteDiffCircle480;

  // The circle for a frame of `length` board units (the patch's longer side).
  const std::shared_ptr<engine::Sprite>& CircleFor(float length) const;

 protected:
  void Init() override;
};

}  // namespace game
