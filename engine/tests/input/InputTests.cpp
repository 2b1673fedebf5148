/*
 * Checks the state that Input reports for touches, mouse, keys, text and focus after events are
 * queued. Events enter through InputInjector, which plays gestures and can aim at a later frame,
 * or through InputBackend, which stands where the window reports. Queued events become visible
 * when Step runs a frame, and phases and down or up flags describe that one frame. The number of
 * steps between queueing and reading is therefore part of what each test checks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputBackend.h"
#include "engine/input/InputInjector.h"
#include "engine/tests/input/InputFixture.h"

using namespace engine;
using namespace engine::input_test;

using InputStateTest = InputTest;

namespace {

class FocusRecorder : public Behaviour<FocusRecorder> {
 public:
  std::vector<bool> seen;
  // Called by the engine when focus changes; the list shows both how often and with which value.
  void OnApplicationFocus(bool focused) override { seen.push_back(focused); }
};

}  // namespace

TEST_F(InputStateTest, TouchPhasesFollowTheFingerAcrossFrames) {
  InputInjector::Press(3, {100, 100});
  Step();
  ASSERT_EQ(Input::TouchCount(), 1);
  // This is a copy of one frame's state, so it has to be fetched again after each step. The
  // argument is a place in the list, not a finger id: finger 3 is at index 0.
  Touch touch = Input::GetTouch(0);
  EXPECT_EQ(touch.fingerId, 3);
  EXPECT_EQ(touch.phase, TouchPhase::Began);
  EXPECT_EQ(touch.deltaPosition, Vector2{});

  InputInjector::Move(3, {130, 90});
  Step();
  touch = Input::GetTouch(0);
  EXPECT_EQ(touch.phase, TouchPhase::Moved);
  // Measured from the previous frame: 130 - 100 and 90 - 100.
  EXPECT_EQ(touch.deltaPosition, (Vector2{30, -10}));

  // No event arrives for this frame, yet the finger stays listed with a zero delta.
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2{});

  // A release may carry a new position, so the last delta is 140 - 130 = 10. The ended touch is
  // listed for this frame and gone in the next.
  InputInjector::Release(3, {140, 90});
  Step();
  touch = Input::GetTouch(0);
  EXPECT_EQ(touch.phase, TouchPhase::Ended);
  EXPECT_EQ(touch.deltaPosition, (Vector2{10, 0}));

  Step();
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputStateTest, QuickTapsCountUpAtOnePlace) {
  int64_t end = InputInjector::Tap({200, 200});
  // Each tap returns the frame of its release, and end + 1 starts the next right after it. The
  // three taps fill frames 1 to 6. The second is off by (10, 5) and still counts as the same
  // place; the third is far away, so its count starts again at 1.
  end = InputInjector::Tap({210, 205}, end + 1);
  InputInjector::Tap({700, 700}, end + 1);
  std::vector<int> tapCounts;
  for (int i = 0; i < 6; ++i) {
    Step();
    if (Input::TouchCount() == 1 && Input::GetTouch(0).phase == TouchPhase::Began)
      tapCounts.push_back(Input::GetTouch(0).tapCount);
  }
  EXPECT_EQ(tapCounts, (std::vector<int>{1, 2, 1}));
}

TEST_F(InputStateTest, PressAndReleaseInOneBatchAreSeenInTwoFrames) {
  // A quick click or key tap that the window reports between two frames.
  InputBackend::MouseButton(0, true, {50, 60});
  // Applied in the same frame as the press, this would hide the click from code that looks at the
  // state once a frame, so it is kept for the next one.
  InputBackend::MouseButton(0, false, {50, 60});
  // The queue keeps its order: the key goes down in the second frame, behind the mouse release,
  // and its own release is held back again until the third.
  InputBackend::Key(KeyCode::Escape, true);
  InputBackend::Key(KeyCode::Escape, false);
  Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(Input::GetTouch(0).fromMouse);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape)) << "events after the held-back release wait too";

  Step();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));

  Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputStateTest, BackKeyIsDownOnOneFrameOnly) {
  InputInjector::Back();
  std::vector<bool> down, held, up;
  for (int i = 0; i < 4; ++i) {
    Step();
    down.push_back(Input::GetKeyDown(KeyCode::Escape));
    held.push_back(Input::GetKey(KeyCode::Escape));
    up.push_back(Input::GetKeyUp(KeyCode::Escape));
  }
  // The press fills the first frame and the release the second, so the key is held for one frame
  // and its up flag follows directly.
  EXPECT_EQ(down, (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(held, (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(up, (std::vector<bool>{false, true, false, false}));

  // The window's auto-repeat is no second press.
  InputBackend::Key(KeyCode::Escape, true);
  Step();
  // The key is still held from the frame before, so this event must leave it held without raising
  // the down flag again.
  InputBackend::Key(KeyCode::Escape, true);
  Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputStateTest, TextAndEditingKeysFillTheInputString) {
  InputInjector::Text("ab");
  // The key adds a backspace character at its place among the text; it does not erase the "b".
  // Reading code has to apply it. The string belongs to one frame and is empty in the next.
  InputBackend::Key(KeyCode::Backspace, true);
  InputInjector::Text("é");
  Step();
  EXPECT_EQ(Input::InputString(), "ab\bé");
  Step();
  EXPECT_EQ(Input::InputString(), "");
}

TEST_F(InputStateTest, MultiTouchOffReportsOnlyTheFirstFinger) {
  Input::SetMultiTouchEnabled(false);
  InputInjector::Press(0, {100, 100});
  InputInjector::Press(1, {300, 300});
  Step();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  // The ignored finger stays ignored after the first lifts, until it lifts too.
  InputInjector::Release(0, {100, 100});
  // One frame reports the first finger as ended and the next removes it. Only then could the
  // ignored finger wrongly take its place.
  Step(2);
  InputInjector::Move(1, {310, 300});
  Step();
  EXPECT_EQ(Input::TouchCount(), 0);
  InputInjector::Release(1, {310, 300});
  // One frame after the release, so the finger has been seen to lift before it presses again. The
  // two steps below cover both events, and the new press counts as a first finger.
  InputInjector::Press(1, {50, 50}, InputInjector::NextFrame() + 1);
  Step(2);
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
}

TEST_F(InputStateTest, FocusLossCancelsHeldInputAndReachesTheEngine) {
  auto* recorder = GameObject::Create("focus")->AddComponent<FocusRecorder>();
  InputInjector::Press(0, {100, 100});
  InputBackend::Key(KeyCode::A, true);
  Step();
  // Neither the finger nor the key gets a release event. Losing focus has to end both: the touch
  // as canceled rather than ended, the key with its up flag.
  InputBackend::Focus(false);
  Step();
  EXPECT_FALSE(engine.HasFocus());
  EXPECT_EQ(recorder->seen, (std::vector<bool>{false}));
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
  InputBackend::Focus(true);
  Step();
  EXPECT_TRUE(engine.HasFocus());
  // Getting focus back does not revive the touch that was canceled.
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputStateTest, CtrlDragEmulatesAPinchAboutTheCentre) {
  const Vector2 centre{500, 900};
  // The pointer must be here before the modifier goes down, because that position becomes the
  // centre of the pinch.
  InputBackend::MouseMove(centre);
  InputBackend::Key(KeyCode::LeftControl, true);
  InputBackend::MouseMove(centre + Vector2{60, 0});
  InputBackend::MouseButton(0, true, centre + Vector2{60, 0});
  Step();
  ASSERT_EQ(Input::TouchCount(), 2);
  auto distance = [] { return Vector2::Distance(Input::GetTouch(0).position, Input::GetTouch(1).position); };
  // The second finger mirrors the pointer across the centre, so 60 px to one side gives 2 * 60 =
  // 120. Moving out to 100 px below gives 200.
  EXPECT_FLOAT_EQ(distance(), 120);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);

  InputBackend::MouseMove(centre + Vector2{100, 0});
  Step();
  EXPECT_FLOAT_EQ(distance(), 200);
  EXPECT_EQ(Input::GetTouch(0).position, centre + Vector2(100, 0));
  EXPECT_EQ(Input::GetTouch(1).position, centre - Vector2(100, 0));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);

  // One mouse button drives both fingers, so its release must end both.
  InputBackend::MouseButton(0, false, centre + Vector2{100, 0});
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);

  // Without the modifier the mouse is one finger; pressing at the centre starts 100 px apart.
  InputBackend::Key(KeyCode::LeftControl, false);
  InputBackend::MouseButton(0, true, centre);
  Step(2);
  EXPECT_EQ(Input::TouchCount(), 1);
  InputBackend::MouseButton(0, false, centre);
  InputBackend::Key(KeyCode::RightControl, true);
  InputBackend::MouseButton(0, true, centre);
  // Three frames give the earlier single finger time to end and leave the list before the new pair
  // is counted.
  Step(3);
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_FLOAT_EQ(distance(), 100);
}
