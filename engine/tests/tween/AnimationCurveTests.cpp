/*
 * Pins down keyframe curve evaluation and the JSON form of a curve. The first test samples curves
 * at times whose results can be worked out by hand; the second sends a curve through text and
 * back, then feeds the reader a bare array and malformed keys.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/storage/Json.h"
#include "engine/tests/tween/TweenFixture.h"
#include "engine/tween/AnimationCurveJson.h"

using namespace engine;
using namespace engine::tween_test;

TEST(TweenCurveTest, HermiteSegmentsClampAndSteps) {
  AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
  // The line rises 2 per second, so 0.5 gives 1. Times outside the keys clamp to the end values 0
  // and 4 instead of extrapolating.
  EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 1);
  EXPECT_FLOAT_EQ(line.Evaluate(-1), 0);
  EXPECT_FLOAT_EQ(line.Evaluate(3), 4);

  AnimationCurve curve({{1, 10, 0, 0}, {0, 0, 0, 4}});  // unsorted on purpose
  EXPECT_EQ(curve.Keys().front().time, 0);
  // h10 * span * outTangent + h01 * value at s = 0.5: 0.125 * 4 + 0.5 * 10
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 5.5f);

  // An infinite out tangent holds the left key's value up to, but not including, the next key's
  // time.
  AnimationCurve step({{0, 1, 0, INFINITY}, {1, 2, 0, 0}});
  EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 1);
  EXPECT_FLOAT_EQ(step.Evaluate(1), 2);
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.5f), 0);
}

TEST(TweenCurveTest, JsonRoundTripKeepsStepsAndRejectsBadKeys) {
  AnimationCurve curve({{0, 0, 0, INFINITY}, {0.5f, 1, -2, 3}, {1, 0.25f, 0, 0}});
  std::string text = ToJson(curve);
  // JSON has no number for infinity, so the step tangent has to travel as a string.
  EXPECT_NE(text.find("\"Infinity\""), std::string::npos);
  auto back = FromJson<AnimationCurve>(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, curve);

  // A bare array of keys is accepted as well as an object with "keys", and loading sorts by time:
  // the second entry becomes the start.
  auto fromArray = FromJson<AnimationCurve>(R"([{"time": 1, "value": 2}, {"time": 0, "value": 1}])");
  ASSERT_TRUE(fromArray);
  EXPECT_FLOAT_EQ(fromArray->StartTime(), 0);

  std::string error;
  EXPECT_FALSE(FromJson<AnimationCurve>(R"({"keys": [{"time": "soon"}]})", &error));
  // The message has to give the path to the bad key, so an author can find it in a long curve.
  EXPECT_NE(error.find("keys[0].time"), std::string::npos) << error;
  EXPECT_FALSE(FromJson<AnimationCurve>(R"({"keys": [{"outTangent": "steep"}]})", &error));
}
