/*
 * Turns waypoints into a curve that can be walked evenly by distance, and tweens a position along
 * it. The constructor walks the curve once and stores running lengths in a table; PointAt searches
 * that table for the wanted distance and passes a segment and parameter to SegmentPoint.
 * PathTweenCore builds its path only in Startup, because the first point is the value read then,
 * and Render feeds eased progress into PointAt.
 */
#include "engine/tween/TweenPath.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenManager.h"

namespace engine {

TweenPath::TweenPath(std::vector<Vector3> points, PathOptions options)
    : _points(std::move(points)), _type(options.type) {
  const int count = static_cast<int>(_points.size());
  if (count == 0) return;
  _before = count >= 2 ? _points[1] : _points[0];
  _after = count >= 2 ? _points[count - 1] + (_points[count - 1] - _points[count - 2]) : _points[0];
  const int resolution = _type == PathType::Linear ? 1 : std::clamp(options.resolution, 1, 1000);
  // One zero sample plus `resolution` samples per segment: 3 points at resolution 10 make 21.
  _samples.reserve(static_cast<std::size_t>(std::max(0, count - 1)) * resolution + 1);
  _samples.push_back({0, 0, 0});
  float length = 0;
  Vector3 previous = _points[0];
  for (int segment = 0; segment < count - 1; ++segment) {
    for (int k = 1; k <= resolution; ++k) {
      float u = static_cast<float>(k) / static_cast<float>(resolution);
      Vector3 point = SegmentPoint(segment, u);
      // Lengths add up straight chords, so on a curve a higher resolution comes closer to the true
      // length.
      length += Vector3::Distance(previous, point);
      _samples.push_back({length, segment, u});
      previous = point;
    }
  }
}

// At u = 0 the terms reduce to p1 and at u = 1 to p2; p0 and p3 only bend the curve between them.
Vector3 TweenPath::CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float u) {
  float u2 = u * u;
  float u3 = u2 * u;
  return (p1 * 2 + (p2 - p0) * u + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * u2 + (p1 * 3 - p0 - p2 * 3 + p3) * u3) * 0.5f;
}

Vector3 TweenPath::SegmentPoint(int segment, float u) const {
  const int count = static_cast<int>(_points.size());
  if (count == 0) return {};
  if (count == 1) return _points[0];
  segment = std::clamp(segment, 0, count - 2);
  if (u <= 0) return _points[segment];
  if (u >= 1) return _points[segment + 1];
  const Vector3& p1 = _points[segment];
  const Vector3& p2 = _points[segment + 1];
  if (_type == PathType::Linear) return Vector3::Lerp(p1, p2, u);
  const Vector3& p0 = segment == 0 ? _before : _points[segment - 1];
  const Vector3& p3 = segment + 2 > count - 1 ? _after : _points[segment + 2];
  return CatmullRom(p0, p1, p2, p3, u);
}

Vector3 TweenPath::PointAt(float fraction) const {
  if (_points.empty()) return {};
  // Written as a negation so that NaN also lands on the first point.
  if (!(fraction > 0)) return _points.front();
  if (fraction >= 1) return _points.back();
  const float total = Length();
  if (total <= 0) return _points.back();
  const float wanted = fraction * total;
  // The search skips the zero sample so that `at - 1` exists. With straight segments of length 3
  // and 1, fraction 0.875 wants 3.5, finds the sample at 4, and blends halfway from the one at 3.
  auto at = std::lower_bound(_samples.begin() + 1, _samples.end(), wanted,
                             [](const Sample& sample, float length) { return sample.length < length; });
  if (at == _samples.end()) return _points.back();
  const Sample& previous = *(at - 1);
  const Sample& next = *at;
  float step = next.length - previous.length;
  float blend = step > 0 ? (wanted - previous.length) / step : 0;
  // When the previous sample closes the segment before, its u is 1 there, which is u = 0 of this
  // segment.
  float fromU = previous.segment == next.segment ? previous.u : 0;
  return SegmentPoint(next.segment, fromU + (next.u - fromU) * blend);
}

namespace detail {
namespace {

class PathTweenCore : public TweenCore {
 public:
  PathTweenCore(std::function<Vector3()> getter, std::function<void(Vector3)> setter, std::vector<Vector3> waypoints,
                float duration, PathOptions options)
      : TweenCore("path", Ease::OutQuad),
        _getter(std::move(getter)),
        _setter(std::move(setter)),
        _waypoints(std::move(waypoints)),
        _duration(std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f),
        _options(options) {}

 protected:
  double CycleDuration() const override { return _duration; }
  void Startup() override {
    std::vector<Vector3> points;
    points.reserve(_waypoints.size() + 1);
    points.push_back(_getter ? _getter() : Vector3{});
    for (std::size_t i = 0; i < _waypoints.size(); ++i) {
      // Only the first waypoint is compared with the start. Later duplicates stay, but a segment
      // of no length takes no share of the progress.
      if (i == 0 && Vector3::Distance(_waypoints[0], points[0]) < 1e-4f) continue;
      points.push_back(_waypoints[i]);
    }
    _path = TweenPath(std::move(points), _options);
  }
  void RewindToStart() override {
    // Before Startup the path has no points, and PointAt would return a default vector that must
    // not reach the target.
    if (IsStarted() && _setter) _setter(_path.PointAt(0));
  }
  void Render(int64_t cycle, double within, bool) override {
    // PointAt clamps, so an ease that overshoots 1 rests on the last point instead of passing it.
    if (_setter) _setter(_path.PointAt(GetEase().Evaluate(CycleProgress(cycle, within))));
  }

 private:
  std::function<Vector3()> _getter;
  std::function<void(Vector3)> _setter;
  std::vector<Vector3> _waypoints;
  float _duration;
  PathOptions _options;
  TweenPath _path;
};

}  // namespace

std::shared_ptr<TweenCore> MakePathTween(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                                         std::vector<Vector3> waypoints, float duration, PathOptions options) {
  auto core = std::make_shared<PathTweenCore>(std::move(getter), std::move(setter), std::move(waypoints), duration,
                                              options);
  TweenManager::Current().Add(core);
  return core;
}

}  // namespace detail
}  // namespace engine
