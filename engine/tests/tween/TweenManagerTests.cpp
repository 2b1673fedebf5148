/*
 * Shows that tweens belong to the engine that was alive when they were made, and that handles to
 * them may outlive it.
 */
#include <gtest/gtest.h>

#include "engine/tests/tween/TweenFixture.h"

using namespace engine;
using namespace engine::tween_test;

TEST(TweenManagerTest, EachEngineGetsAFreshManagerAndOldHandlesStayHarmless) {
  float value = 0;
  Tween left;
  {
    Engine first;
    left = FloatTo(value, 1, 10);
    first.Step(0.1f);
    EXPECT_EQ(TweenManager::Current().ActiveCount(), 1);
  }
  EXPECT_FALSE(left.IsActive());
  // Later calls through the old handle must neither move this value nor disturb the second engine.
  const float frozen = value;
  Engine second;
  EXPECT_EQ(TweenManager::Current().ActiveCount(), 0);
  float other = 0;
  FloatTo(other, 1, 0.1f);
  second.Step(0.1f);
  EXPECT_FLOAT_EQ(other, 1);
  // Kill(true) would normally jump to the end value 1; with the tween's engine gone it has to do
  // nothing.
  left.Kill(true);
  left.Restart();
  second.Step(0.1f);
  EXPECT_FLOAT_EQ(value, frozen);
}
