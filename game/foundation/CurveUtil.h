#pragma once
// Curve helpers: Bézier sampling (fly paths of the task and event screens), a parabolic flight
// along a sampled arc, a 2D distance.
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {
class RectTransform;
}

namespace game {

class CurveUtil {
 public:
  // `pointCount` points of the Bézier curve over all control points (degree n - 1), at
  // t = i / (pointCount - 1). Written into `resultPoints` when it holds at least pointCount
  // points, else into a new array; returns the points written.
  static std::vector<engine::Vector3> GetBezierPoints(const std::vector<engine::Vector3>& controlPoints,
                                                      int pointCount,
                                                      std::vector<engine::Vector3>* resultPoints = nullptr);
  // Flies the transform's position from `src` to `dst` along an arc rising at `angle` degrees
  // (90 counts as 45) to the side of the straight line, over `time` seconds, eased in-out sine.
  static engine::Tween DoParabolaMove(engine::RectTransform* target, engine::Vector3 src, engine::Vector3 dst,
                                      float angle, float time, std::function<void()> callback = {});
  static float GetDistance(engine::Vector2 a, engine::Vector2 b);
};

}  // namespace game
