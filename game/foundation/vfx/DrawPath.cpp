#include "game/foundation/vfx/DrawPath.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/vfx/FlyingItemController.h"

namespace mavo::vfx {

using engine::Vector3;

std::vector<Vector3> DrawPath::Waypoints() const {
  std::vector<Vector3> points;
  auto* controller = GetGameObject()->GetComponent<FlyingItemController>();
  if (!controller) return points;
  auto position = [](engine::GameObject* object) { return engine::RectTransform::Of(object)->Position(); };
  points.push_back(position(controller->startObject() ? controller->startObject() : GetGameObject()));
  if (engine::RectTransform* node = controller->pathNode())
    for (engine::GameObject* child : node->GetGameObject()->Children()) points.push_back(position(child));
  if (controller->endObject()) points.push_back(position(controller->endObject()));
  return points;
}

std::vector<Vector3> DrawPath::CurvePoints(const std::vector<Vector3>& waypoints) {
  const int n = static_cast<int>(waypoints.size());
  if (n < 2) return waypoints;
  // Open-path end controls: the second waypoint before the first, the last pushed on after the last.
  const Vector3 before = waypoints[1];
  const Vector3 after = waypoints[n - 1] + (waypoints[n - 1] - waypoints[n - 2]);
  auto at = [&](int i) { return i < 0 ? before : (i > n - 1 ? after : waypoints[i]); };
  std::vector<Vector3> curve;
  const int samples = 10 * n;
  curve.reserve(samples + 1);
  for (int i = 0; i <= samples; ++i) {
    const float t = static_cast<float>(i) / samples;
    const float s = (n - 1) * t;
    const int c = std::min(static_cast<int>(std::floor(s)), n - 2);
    const float u = s - c;
    const Vector3 p0 = at(c - 1), p1 = at(c), p2 = at(c + 1), p3 = at(c + 2);
    curve.push_back((p1 * 2 + (p2 - p0) * u + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * (u * u) +
                     (p1 * 3 - p0 - p2 * 3 + p3) * (u * u * u)) *
                    0.5f);
  }
  return curve;
}

}  // namespace mavo::vfx
