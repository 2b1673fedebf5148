/*
 * Samples Bézier curves over any number of control points, and flies a transform along a sampled
 * arc. The flight sets one control point beside the straight line, has the sampler turn the three
 * points into ten, and hands those to a path tween. No state is kept between calls.
 */
#include "game/foundation/CurveUtil.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

namespace game {
namespace {

double Binomial(int n, int k) {
  // A double keeps large coefficients from overflowing an integer; for n = 4, k = 2 the result
  // goes 1, 3, 6.
  double result = 1;
  for (int i = 1; i <= k; ++i) result = result * (n - k + i) / i;
  return result;
}

}  // namespace

std::vector<engine::Vector3> CurveUtil::GetBezierPoints(const std::vector<engine::Vector3>& controlPoints,
                                                        int pointCount, std::vector<engine::Vector3>* resultPoints) {
  if (pointCount < 0) pointCount = 0;
  std::vector<engine::Vector3> fresh;
  // A caller's array keeps its size: only its first pointCount entries are overwritten, and the
  // returned copy includes the rest.
  std::vector<engine::Vector3>& out =
      resultPoints && resultPoints->size() >= static_cast<std::size_t>(pointCount) ? *resultPoints : fresh;
  if (&out == &fresh) fresh.resize(pointCount);
  const int degree = static_cast<int>(controlPoints.size()) - 1;
  for (int i = 0; i < pointCount; ++i) {
    // A single point takes t = 0, the first control point, which avoids dividing by zero.
    double t = pointCount > 1 ? static_cast<double>(i) / (pointCount - 1) : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    double x = 0, y = 0, z = 0;
    for (int k = 0; k <= degree; ++k) {
      double weight = Binomial(degree, k) * std::pow(t, k) * std::pow(1 - t, degree - k);
      x += weight * controlPoints[k].x;
      y += weight * controlPoints[k].y;
      z += weight * controlPoints[k].z;
    }
    out[i] = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  }
  return out;
}

engine::Tween CurveUtil::DoParabolaMove(engine::RectTransform* target, engine::Vector3 src, engine::Vector3 dst,
                                        float angle, float time, std::function<void()> callback) {
  const double direction = std::atan2(dst.y - src.y, dst.x - src.x);
  // Straight up would put the control point at infinity.
  const double elevation = angle == 90 ? std::numbers::pi / 4 : angle * std::numbers::pi / 180;
  const double distance = GetDistance({src.x, src.y}, {dst.x, dst.y});
  // Dividing half the distance by the cosine puts the control point over the middle of the line:
  // from (0, 0) to (100, 0) at 45 degrees, side is 70.7 and middle is (50, 50). The curve itself
  // rises only about half as high.
  const double side = distance * 0.5 / std::cos(elevation);
  engine::Vector3 middle{static_cast<float>(src.x + side * std::cos(elevation + direction)),
                         static_cast<float>(src.y + side * std::sin(elevation + direction)), src.z};
  std::vector<engine::Vector3> points = GetBezierPoints({src, middle, dst}, 10);
  engine::Tween tween =
      engine::Tweens::PathPosition(target, std::move(points), time, {engine::PathType::CatmullRom, 10});
  tween.SetEase(engine::Ease::InOutSine);
  if (callback) tween.OnComplete(std::move(callback));
  return tween;
}

float CurveUtil::GetDistance(engine::Vector2 a, engine::Vector2 b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace game
