/*
 * Moves points along linear and Catmull-Rom paths and checks where they are at given times. Both
 * tests use a linear ease, so elapsed time equals the share of the path's length covered, and any
 * unevenness comes from the path itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "engine/tests/tween/TweenFixture.h"

using namespace engine;
using namespace engine::tween_test;

using TweenPathTest = TweenFixture;

TEST_F(TweenPathTest, LinearPathReachesEachWaypointAtItsShareOfTheLength) {
  RectTransform* rect = NewRect();
  // Lengths 30, 40, 30 from the start (0, 0): waypoints at 0.3, 0.7 and 1.0 of the path.
  Tweens::PathAnchorPos(rect, {{30, 0}, {30, 40}, {0, 40}}, 1, {PathType::Linear}).SetEase(Ease::Linear);
  RunUntil(0.3);
  ExpectNear(rect->anchoredPosition, {30, 0});
  // Half of the total length 100 is 50: the first 30 along x, then 20 up the second side.
  RunUntil(0.5);
  ExpectNear(rect->anchoredPosition, {30, 20});
  RunUntil(0.7);
  ExpectNear(rect->anchoredPosition, {30, 40});
  RunUntil(1);
  // Zero tolerance: the path must land on the last waypoint itself, not on a rounded sample near
  // it.
  ExpectNear(rect->anchoredPosition, {0, 40}, 0);
}

TEST_F(TweenPathTest, CatmullRomPassesThroughItsWaypointsAtSteadySpeed) {
  Vector3 position{0, 0, 0};
  // Segments of very different lengths: stepping the curve parameter evenly would crawl
  // through the first and race through the second.
  const std::vector<Vector3> waypoints{{0, 0, 0}, {20, 10, 0}, {200, 0, 0}, {300, 80, 0}};
  Tweens::Path([&] { return position; }, [&](Vector3 v) { position = v; }, waypoints, 1, {})
      .SetEase(Ease::Linear);
  // Holds the closest approach to each waypoint so far, starting from a distance that any real one
  // beats.
  std::vector<float> nearest(waypoints.size(), 1e9f);
  std::vector<float> travelledPerTenth(10, 0);
  float depth = 0;
  Vector3 previous = position;
  // A thousand steps of 1 ms cover the 1 s path, finely enough to catch the passes close to the
  // waypoints.
  for (int i = 0; i < 1000; ++i) {
    engine.Step(0.001f);
    for (std::size_t w = 0; w < waypoints.size(); ++w)
      nearest[w] = std::min(nearest[w], Vector3::Distance(position, waypoints[w]));
    // Sums the distance in ten buckets of 100 frames. At steady speed each holds a tenth of the
    // total, and the check below allows a deviation of a tenth of that share.
    travelledPerTenth[std::min(i / 100, 9)] += Vector3::Distance(previous, position);
    previous = position;
    depth = std::max(depth, std::fabs(position.z));
  }
  for (float distance : nearest) EXPECT_LT(distance, 0.5f);
  ExpectNear(position, waypoints.back(), 0);
  float total = std::accumulate(travelledPerTenth.begin(), travelledPerTenth.end(), 0.0f);
  for (float travelled : travelledPerTenth) EXPECT_NEAR(travelled, total / 10, total / 100);
  // All waypoints lie in the plane z = 0, so the curve must not leave it.
  EXPECT_EQ(depth, 0);
}
