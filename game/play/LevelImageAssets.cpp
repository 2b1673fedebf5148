/*
 * Draws six ring sprites in code and picks one of them by the length a frame has to cover. Init
 * fills the sprites, so it has to run before CircleFor returns anything drawable.
 */
#include "game/play/LevelImageAssets.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/media/Texture.h"

namespace game {
namespace {

// An anti-aliased green ring with white edges, filling the square, so it reads on any picture.
std::shared_ptr<engine::Sprite> Ring(int diameter) {
  std::vector<uint8_t> rgba(static_cast<std::size_t>(diameter) * diameter * 4, 0);
  const float r = diameter / 2.0f;
  // About one twenty-second of the diameter: 280 gives 12.7 pixels and 480 gives 21.8. The floor
  // of 6 matters only below a diameter of 132.
  const float stroke = std::max(6.0f, diameter / 22.0f);
  for (int y = 0; y < diameter; ++y)
    for (int x = 0; x < diameter; ++x) {
      const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
      // Coverage fades over one pixel at each rim, and the smaller of the two is the alpha, so the
      // hole and the corners stay transparent.
      const float outer = std::clamp(r - 1 - d, 0.0f, 1.0f);
      const float inner = std::clamp(d - (r - 1 - stroke), 0.0f, 1.0f);
      const float a = std::min(outer, inner);
      uint8_t* p = &rgba[(static_cast<std::size_t>(y) * diameter + x) * 4];
      // Distance to the nearer rim. Under 2.5 pixels is white, which leaves about 7.7 green pixels
      // in the middle of the 280 ring's stroke.
      const float band = std::min(r - 1 - d, d - (r - 1 - stroke));
      const bool edge = band < 2.5f;
      p[0] = edge ? 255 : 52;
      p[1] = edge ? 255 : 199;
      p[2] = edge ? 255 : 89;
      p[3] = static_cast<uint8_t>(std::lround(a * 255));
    }
  const std::string name = "DiffCircle" + std::to_string(diameter);
  return engine::Sprite::Create(std::make_shared<engine::Texture>(diameter, diameter, std::move(rgba), name), name);
}

}  // namespace

void LevelImageAssets::Init() {
  spriteDiffCircle280 = Ring(280);
  spriteDiffCircle320 = Ring(320);
  spriteDiffCircle360 = Ring(360);
  spriteDiffCircle400 = Ring(400);
  spriteDiffCircle440 = Ring(440);
  spriteDiffCircle480 = Ring(480);
}

// Each limit is half the native diameter of its sprite, and limits are inclusive: 160 gets the 320
// ring, 161 the 360 one. Anything above 220 shares the largest.
const std::shared_ptr<engine::Sprite>& LevelImageAssets::CircleFor(float length) const {
  if (length <= 140) return spriteDiffCircle280;
  if (length <= 160) return spriteDiffCircle320;
  if (length <= 180) return spriteDiffCircle360;
  if (length <= 200) return spriteDiffCircle400;
  if (length <= 220) return spriteDiffCircle440;
  return spriteDiffCircle480;
}

}  // namespace game
