#pragma once
// Flight paths of the found-difference effect: a random wavy path with control points on
// alternating sides of the line to the target, and a loop inside the picture board that ends on
// the target. Stateless; world space (screen pixels), x and y only: every path point takes the
// z of the moving transform when the path is built.
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {
class RectTransform;
}

namespace game {

class DiffFlyAnimHelper {
 public:
  // Starts a Catmull-Rom path tween (resolution 10) through `controlPointCount` random points.
  static engine::Tween AFRandomMovePath(engine::RectTransform* transform, engine::Vector3 targetPos,
                                        int controlPointCount, float duration, float randomVerticalValue);
  // Starts a path tween that loops inside `boundRect` before ending on `targetPos`.
  static engine::Tween AFRandomCircleMove(engine::RectTransform* transform, engine::Vector3 targetPos,
                                          engine::RectTransform* boundRect, float duration);

  // `pointCount` points, one per equal slice of start..end, on alternating sides (first one to the
  // right of the direction of travel), offsets up to `randomVerticalValue` x the distance.
  static std::vector<engine::Vector2> GenerateRandomPoints(engine::Vector2 start, engine::Vector2 end, int pointCount,
                                                           float randomVerticalValue);
  // Start, 9 to 24 loop points inside `rect`, end.
  static std::vector<engine::Vector2> GenerateCurveWithIrregularLoop(engine::Vector2 start, engine::Vector2 end,
                                                                     engine::Rect rect);
  static std::vector<engine::Vector2> GenerateBezierCurve(const std::vector<engine::Vector2>& controlPoints,
                                                          int segments);
  static engine::Vector2 CalculateBezierPoint(const std::vector<engine::Vector2>& controlPoints, float t);
  static int BinomialCoefficient(int n, int k);
  // Counter-clockwise by `angleDegrees`.
  static engine::Vector2 RotateAround(engine::Vector2 point, engine::Vector2 centre, float angleDegrees);
  static engine::Vector2 ClampToRect(engine::Vector2 point, engine::Rect rect);
  // From the bottom-left world corner to the top-right one.
  static engine::Rect GetWorldRect(const engine::RectTransform* rect);
  // Signed angle from a to b in degrees, in [-180, 180].
  static float SignedAngle(engine::Vector2 a, engine::Vector2 b);
};

}  // namespace game
