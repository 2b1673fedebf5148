/*
 * Steps shaking tweens frame by frame to check that they repeat for a given seed, stay within
 * their strength, return to the starting point and can snap to whole units.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/tests/tween/TweenFixture.h"

using namespace engine;
using namespace engine::tween_test;

using TweenShakeTest = TweenFixture;

TEST_F(TweenShakeTest, SameSeedSameShakeAndItEndsOnTheStart) {
  auto trajectory = [this](uint32_t seed) {
    // Shakes draw on the manager's random source, so it is seeded again before every run;
    // otherwise the second run would continue the first one's numbers and differ.
    TweenManager::SetRandomSeed(seed);
    RectTransform* rect = NewRect();
    rect->anchoredPosition = {5, 7};
    Tweens::ShakeAnchorPos(rect, 0.5f, Vector2(15, 0), {10, 90, false, true});
    std::vector<Vector2> points;
    // Ten steps of 0.05 s cover the whole 0.5 s, so the last point is the resting position.
    for (int i = 0; i < 10; ++i) {
      engine.Step(0.05f);
      points.push_back(rect->anchoredPosition);
    }
    return points;
  };
  std::vector<Vector2> first = trajectory(7);
  std::vector<Vector2> again = trajectory(7);
  std::vector<Vector2> other = trajectory(8);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  ExpectNear(first.back(), {5, 7}, 1e-5f);
  bool moved = false;
  for (Vector2 p : first) {
    EXPECT_LE(std::fabs(p.x - 5), 15.0f);
    EXPECT_FLOAT_EQ(p.y, 7);  // no strength on y
    // Guards against a shake that passes the bounds by not moving at all.
    moved = moved || std::fabs(p.x - 5) > 1;
  }
  EXPECT_TRUE(moved);
}

TEST_F(TweenShakeTest, SnappingGivesWholeUnits) {
  RectTransform* rect = NewRect();
  Tweens::ShakeAnchorPos(rect, 0.4f, 10.0f, {10, 90, true, false});
  // Seven steps reach 0.35 s of 0.4 s, so all samples are taken while the shake still runs.
  for (int i = 0; i < 7; ++i) {
    engine.Step(0.05f);
    EXPECT_EQ(rect->anchoredPosition.x, std::round(rect->anchoredPosition.x));
    EXPECT_EQ(rect->anchoredPosition.y, std::round(rect->anchoredPosition.y));
  }
}
