/*
 * Checks that injected gestures turn into the expected touches frame by frame, and that invalid
 * arguments are logged and leave no touch behind.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputInjector.h"
#include "engine/tests/input/InputFixture.h"

using namespace engine;
using namespace engine::input_test;

using InputStateTest = InputTest;

TEST_F(InputStateTest, InjectedPinchChangesTheFingerDistance) {
  // One frame presses at 100, four moves add (300 - 100) / 4 = 50 each, and one more frame lifts
  // at 300. That makes 6, the frame in which both fingers end.
  int64_t end = InputInjector::Pinch({540, 960}, 100, 300, 4);
  EXPECT_EQ(end, 6);
  std::vector<float> distances;
  while (Frame() < end) {
    Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
    distances.push_back(Vector2::Distance(a.position, b.position));
    EXPECT_EQ((a.position + b.position) / 2, (Vector2{540, 960}));
  }
  EXPECT_EQ(distances, (std::vector<float>{100, 150, 200, 250, 300, 300}));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
}

TEST_F(InputStateTest, InjectorRefusesBadArguments) {
  LogCapture capture;
  InputInjector::Press(-2, {1, 1});
  InputInjector::Tap({NAN, 1});
  // A refused call that had still queued something would show up as a touch in this frame.
  Step();
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "pointer id of 0 or more"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "non-finite"));
  Input::GetTouch(5);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "out of range"));
}
