/*
 * Builds two kinds of flight path and starts a Catmull-Rom tween along each. The wavy path
 * scatters random points beside the line to the target and passes them to the tween as they are.
 * The looping path circles inside a rectangle first, then smooths all its points through one
 * Bézier curve before the tween gets them. The geometry is worked out in 2D, and the transform's
 * current z is put back on each point at the end.
 */
#include "game/foundation/DiffFlyAnimHelper.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

namespace game {

using engine::Rect;
using engine::Vector2;
using engine::Vector3;

namespace {

Vector2 Direction(Vector2 from, Vector2 to) {
  Vector2 d = to - from;
  float length = d.Magnitude();
  // Points that almost coincide give a zero vector instead of a division by nearly zero, so
  // callers must accept a direction without length.
  return length > 1e-5f ? d / length : Vector2{0, 0};
}

float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }

engine::PathOptions CatmullRom10() { return {engine::PathType::CatmullRom, 10}; }

}  // namespace

engine::Tween DiffFlyAnimHelper::AFRandomMovePath(engine::RectTransform* transform, Vector3 targetPos,
                                                  int controlPointCount, float duration, float randomVerticalValue) {
  // Without a transform no tween is started and an empty one is returned.
  if (!transform) return {};
  const Vector3 current = transform->Position();
  const Vector2 start = current.XY();
  const Vector2 target = targetPos.XY();
  std::vector<Vector3> path;
  path.emplace_back(start.x, start.y, current.z);
  for (Vector2 p : GenerateRandomPoints(start, target, controlPointCount, randomVerticalValue))
    path.emplace_back(p.x, p.y, current.z);
  path.emplace_back(target.x, target.y, current.z);
  return engine::Tweens::PathPosition(transform, std::move(path), duration, CatmullRom10());
}

engine::Tween DiffFlyAnimHelper::AFRandomCircleMove(engine::RectTransform* transform, Vector3 targetPos,
                                                    engine::RectTransform* boundRect, float duration) {
  if (!transform || !boundRect) return {};
  const Rect loop = GetWorldRect(boundRect);
  const Vector3 current = transform->Position();
  std::vector<Vector2> control = GenerateCurveWithIrregularLoop(current.XY(), targetPos.XY(), loop);
  // Two segments per control point: 9 loop points plus start and end make 11 control points, 22
  // segments and 23 path points.
  std::vector<Vector2> smooth = GenerateBezierCurve(control, static_cast<int>(control.size()) * 2);
  std::vector<Vector3> path;
  path.reserve(smooth.size());
  for (Vector2 p : smooth) path.emplace_back(p.x, p.y, current.z);
  return engine::Tweens::PathPosition(transform, std::move(path), duration, CatmullRom10());
}

std::vector<Vector2> DiffFlyAnimHelper::GenerateRandomPoints(Vector2 start, Vector2 end, int pointCount,
                                                             float randomVerticalValue) {
  std::vector<Vector2> points;
  if (pointCount <= 0) return points;
  const Vector2 u = Direction(start, end);
  const float distance = Vector2::Distance(start, end);
  // This is u turned 90 degrees counter-clockwise, the left side of the direction of travel; a
  // negative offset therefore lands on the right.
  const Vector2 w{-u.y, u.x};
  std::vector<float> fractions;
  fractions.reserve(pointCount);
  // One fraction is drawn per equal slice, which spreads the points along the line: with 4 points
  // the second falls between 0.25 and 0.5. All fractions are drawn before the first offset.
  for (int i = 0; i < pointCount; ++i)
    fractions.push_back(engine::Random::Range(static_cast<float>(i) / pointCount, static_cast<float>(i + 1) / pointCount));
  for (int k = 1; k <= pointCount; ++k) {
    float t = engine::Clamp01(fractions[k - 1]);
    float offset = distance * engine::Random::Range(0, 1) * randomVerticalValue;
    if (k % 2 == 1) offset = -offset;
    points.push_back(start + (end - start) * t + w * offset);
  }
  // Orders the points by progress along the line; the sideways offset does not count, being
  // perpendicular to u. When start and end coincide all the products are 0, and the stable sort
  // keeps the points as they were made.
  std::stable_sort(points.begin(), points.end(),
                   [&](Vector2 a, Vector2 b) { return Dot(a - start, u) < Dot(b - start, u); });
  return points;
}

std::vector<Vector2> DiffFlyAnimHelper::GenerateCurveWithIrregularLoop(Vector2 start, Vector2 end, Rect rect) {
  const Vector2 centre = rect.Center();
  // Only the width of the rectangle sets the radius, which affects the first point alone; later
  // points follow from the one before.
  const float radius = engine::Random::Range(rect.width / 3, rect.width / 2);
  const Vector2 uS = Direction(centre, start);
  const Vector2 uE = Direction(centre, end);
  std::vector<Vector2> points;
  for (int i = 0;; ++i) {
    // The first point is R x uS taken as a position, not added to the centre.
    const Vector2 p = points.empty() ? uS * radius : points.back();
    // 40 degrees clockwise.
    Vector2 q = RotateAround(p, centre, -40) * 0.95f;
    // The factor 0.95 scales the position as measured from the world origin, not the distance from
    // the centre, so this clamp is what keeps the loop inside the rectangle. The clamped point is
    // also where the next step starts.
    q = ClampToRect(q, rect);
    points.push_back(q);
    // At least 9 steps of 40 degrees make the full turn. After that the loop stops at the first
    // point within 35 degrees of the direction to the end, or at the 24th point if none fits.
    if ((i + 1) * 40 >= 360) {
      float angle = SignedAngle(uE, Direction(centre, q));
      if (i >= 23 || std::fabs(angle) <= 35) break;
    }
  }
  points.push_back(end);
  // The start goes in only now because the loop reads points.empty() and points.back() to find its
  // previous point. Neither start nor end is clamped to the rectangle.
  points.insert(points.begin(), start);
  return points;
}

std::vector<Vector2> DiffFlyAnimHelper::GenerateBezierCurve(const std::vector<Vector2>& controlPoints, int segments) {
  std::vector<Vector2> curve;
  // The empty check also protects front() and back() below.
  if (segments <= 0 || controlPoints.empty()) return curve;
  curve.reserve(segments + 1);
  for (int i = 0; i <= segments; ++i)
    curve.push_back(CalculateBezierPoint(controlPoints, static_cast<float>(i) / static_cast<float>(segments)));
  // The ends are the control list's own, exactly.
  curve.front() = controlPoints.front();
  curve.back() = controlPoints.back();
  return curve;
}

Vector2 DiffFlyAnimHelper::CalculateBezierPoint(const std::vector<Vector2>& controlPoints, float t) {
  Vector2 point{0, 0};
  const int n = static_cast<int>(controlPoints.size()) - 1;
  for (int j = 0; j <= n; ++j) {
    // The weights at one t add up to 1, so the curve is drawn towards the inner control points
    // without having to pass through them.
    float weight = static_cast<float>(BinomialCoefficient(n, j)) * std::pow(1 - t, static_cast<float>(n - j)) *
                   std::pow(t, static_cast<float>(j));
    point += controlPoints[j] * weight;
  }
  return point;
}

int DiffFlyAnimHelper::BinomialCoefficient(int n, int k) {
  long long result = 1;
  // Each division is exact, since the result after step i is itself a binomial coefficient: for n
  // = 5, k = 2 it goes 1, 4, 10. The final value fits an int up to n = 33, well above the 25 that
  // the longest loop needs.
  for (int i = 1; i <= k; ++i) result = result * (n - k + i) / i;
  return static_cast<int>(result);
}

Vector2 DiffFlyAnimHelper::RotateAround(Vector2 point, Vector2 centre, float angleDegrees) {
  const float a = angleDegrees * engine::kDeg2Rad;
  const float c = std::cos(a), s = std::sin(a);
  const Vector2 d = point - centre;
  return {centre.x + d.x * c - d.y * s, centre.y + d.x * s + d.y * c};
}

Vector2 DiffFlyAnimHelper::ClampToRect(Vector2 point, Rect rect) {
  // Each axis is limited separately, so a point beyond a corner lands on that corner.
  if (point.x < rect.x) point.x = rect.x;
  else if (point.x > rect.XMax()) point.x = rect.XMax();
  if (point.y < rect.y) point.y = rect.y;
  else if (point.y > rect.YMax()) point.y = rect.YMax();
  return point;
}

Rect DiffFlyAnimHelper::GetWorldRect(const engine::RectTransform* rect) {
  if (!rect) return {};
  auto corners = rect->GetWorldCorners();
  // Corner 0 and its opposite, corner 2, span the rectangle, which matches the transform's outline
  // only while that is not rotated.
  return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

float DiffFlyAnimHelper::SignedAngle(Vector2 a, Vector2 b) {
  const double denominator = std::sqrt(static_cast<double>(Dot(a, a)) * Dot(b, b));
  float angle = 0;
  if (denominator >= 1e-15) {
    // Rounding can push the quotient just past 1, where acos would return NaN.
    double cosine = std::clamp(Dot(a, b) / denominator, -1.0, 1.0);
    angle = static_cast<float>(std::acos(cosine)) * 57.29578f;
  }
  // The cross product gives the sign, positive for counter-clockwise: from (1, 0) to (0, -1) it is
  // -1, so 90 becomes -90. A zero vector leaves the angle at 0.
  if (a.x * b.y - a.y * b.x < 0) angle = -angle;
  if (angle > 180) angle -= 360;
  if (angle < -180) angle += 360;
  return angle;
}

}  // namespace game
