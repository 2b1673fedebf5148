/*
 * Gives the tween tests their own engine, a fixed random seed and short helpers for making
 * targets, stepping time and comparing vectors. Tests create tweens, advance the clock with
 * RunUntil or direct steps, and read the results. RunUntil stops within 1e-6 s of its goal, so
 * rounding in the summed steps does not cost an extra frame.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine::tween_test {

// Adds nothing to Graphic; it gives the colour tests a component they can attach to an object.
class TestGraphic : public Behaviour<TestGraphic, Graphic> {};

class TweenFixture : public ::testing::Test {
 protected:
  void SetUp() override { TweenManager::SetRandomSeed(1234); }

  RectTransform* NewRect(const char* name = "rect") { return RectTransform::Of(GameObject::Create(name)); }
  // Steps with `dt` until the engine's game time reaches `seconds`.
  void RunUntil(double seconds, float dt = 0.05f) {
    while (engine.Time().time < seconds - 1e-6) engine.Step(dt);
  }
  double Now() const { return engine.Time().time; }

  // GoogleTest builds a new fixture for every test, so game time starts over and no tween carries
  // across tests.
  Engine engine;
};

inline void ExpectNear(Vector2 actual, Vector2 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
}

inline void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
  EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

// A float tween of `value` from its current value to `end`.
inline Tween FloatTo(float& value, float end, float duration) {
  // Both lambdas hold a reference to `value`, so the variable must outlive the tween, or the tween
  // must be killed first.
  return Tweens::To<float>([&value] { return value; }, [&value](float v) { value = v; }, end, duration);
}

}  // namespace engine::tween_test
