/*
 * Measures a sprite's shape from its rectangle, so one of 200 by 100 gives 2.
 */
#include "game/foundation/SpriteExtension.h"

#include "engine/media/Texture.h"

namespace game {

float SpriteExtension::GetAspectRatio(const engine::Sprite* sprite) {
  if (!sprite) return 0;
  engine::Rect rect = sprite->GetRect();
  if (rect.height == 0) return 0;
  return rect.width / rect.height;
}

}  // namespace game
