#pragma once
// A development aid: the curve a FlyingItemController on the same object flies along (start,
// path-node children, end; no jitter), as a Catmull-Rom polyline of 10 samples per waypoint,
// with a marker of `markerRadius` at every waypoint. There is no scene editor here: tools and
// debug overlays read the points.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace mavo::vfx {

class DrawPath : public engine::Behaviour<DrawPath> {
 public:
  engine::Color color{1, 1, 1, 0.7f};
  float markerRadius = 0.075f;

  // The controller's waypoints; empty without a controller.
  std::vector<engine::Vector3> Waypoints() const;
  // 10 n + 1 points of the curve through `waypoints` (n of them).
  static std::vector<engine::Vector3> CurvePoints(const std::vector<engine::Vector3>& waypoints);
  // The markers are drawn at half the line's alpha.
  engine::Color MarkerColor() const { return {color.r, color.g, color.b, color.a * 0.5f}; }
};

}  // namespace mavo::vfx
