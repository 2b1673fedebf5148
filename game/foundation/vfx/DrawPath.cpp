/*
 * Rebuilds a flight's route as points that can be drawn. Waypoints reads the current positions
 * from the controller on the same object, and CurvePoints, which needs no component, samples a
 * curve through whatever points it receives.
 */
#include "game/foundation/vfx/DrawPath.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/tween/TweenPath.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/vfx/FlyingItemController.h"

namespace mavo::vfx {

using engine::Vector3;

std::vector<Vector3> DrawPath::Waypoints() const {
  std::vector<Vector3> points;
  auto* controller = GetGameObject()->GetComponent<FlyingItemController>();
  if (!controller) return points;
  auto position = [](engine::GameObject* object) { return engine::RectTransform::Of(object)->Position(); };
  // Without a start object the route begins at this component's own object.
  points.push_back(position(controller->startObject() ? controller->startObject() : GetGameObject()));
  if (engine::RectTransform* node = controller->pathNode())
    for (engine::GameObject* child : node->GetGameObject()->Children()) points.push_back(position(child));
  if (controller->endObject()) points.push_back(position(controller->endObject()));
  return points;
}

std::vector<Vector3> DrawPath::CurvePoints(const std::vector<Vector3>& waypoints) {
  const int n = static_cast<int>(waypoints.size());
  // One point has no segment to sample, and the clamp below would yield a negative index.
  if (n < 2) return waypoints;
  // The curve the flight's path tween walks, with its open-path end controls.
  const engine::TweenPath path(waypoints, {engine::PathType::CatmullRom});
  std::vector<Vector3> curve;
  const int samples = 10 * n;
  curve.reserve(samples + 1);
  for (int i = 0; i <= samples; ++i) {
    const float t = static_cast<float>(i) / samples;
    const float s = (n - 1) * t;
    // With n = 3, sample 15 of 30 gives s = 1, the start of segment 1. Sample 30 gives s = 2,
    // which is clamped to segment 1 with a local position of 1, so the curve ends exactly on the
    // last waypoint.
    const int c = std::min(static_cast<int>(std::floor(s)), n - 2);
    curve.push_back(path.SegmentPoint(c, s - c));
  }
  return curve;
}

}  // namespace mavo::vfx
