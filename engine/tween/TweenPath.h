#pragma once
// Paths through waypoints, walked at constant speed: a fraction of the path is that
// fraction of its length, measured over `resolution` samples per segment.
//
// Catmull-Rom paths pass through every point. The control point before the first point is
// the second point, and the one after the last is the last point pushed on by the last step.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class PathType { Linear, CatmullRom };

struct PathOptions {
  PathType type = PathType::CatmullRom;
  int resolution = 10;  // length samples per segment (Catmull-Rom only; straight segments are exact)
};

class TweenPath {
 public:
  TweenPath() = default;
  TweenPath(std::vector<Vector3> points, PathOptions options = {});

  // 0 is the first point, 1 the last; fractions outside 0..1 are clamped.
  Vector3 PointAt(float fraction) const;
  // The curve itself: `u` (0..1) along segment `segment` (from point `segment` to the next).
  Vector3 SegmentPoint(int segment, float u) const;
  float Length() const { return _samples.empty() ? 0 : _samples.back().length; }
  const std::vector<Vector3>& Points() const { return _points; }

  static Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float u);

 private:
  struct Sample {
    float length;  // from the first point
    int segment;
    float u;
  };

  std::vector<Vector3> _points;
  PathType _type = PathType::CatmullRom;
  Vector3 _before, _after;
  std::vector<Sample> _samples;
};

namespace detail {
class TweenCore;
// Moves from the value at start-up through `waypoints` (a first waypoint on the start is skipped).
std::shared_ptr<TweenCore> MakePathTween(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                                         std::vector<Vector3> waypoints, float duration, PathOptions options);
}  // namespace detail

}  // namespace engine
