#pragma once
// The marker that flies from a found difference to its petal. Taken from the level pool for one
// flight and returned a little after it lands, so it rests on the petal while that fills.
#include "engine/core/Math.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"

namespace engine {
class RectTransform;
}

namespace game {

class DiffFlyItem : public engine::Behaviour<DiffFlyItem> {
 public:
  // How long a marker stays after landing before it goes back to the pool.
  static constexpr float kLastDespawnDelay = 0.8f;
  static constexpr float kDespawnDelay = 0.4f;

  // Spawns a marker at `startPos` and starts its flight without waiting for it.
  static DiffFlyItem* Show(engine::Vector3 startPos, engine::Vector3 endPos, engine::RectTransform* rectDiffBoard,
                           bool isLast, float duration);
  // The side-step of the path, as a share of the distance: short flights wander more.
  static float FlySpread(float worldDistance);
  // Screen pixels to world units: the canvas's reference pixels per unit, times its scale.
  static float WorldDistance(engine::Vector3 from, engine::Vector3 to, float canvasScale);

  engine::Task<void> PlayFlyAnim(engine::Vector3 startPos, engine::Vector3 endPos, engine::RectTransform* rectDiffBoard,
                                 bool isLast, float duration);
};

}  // namespace game
