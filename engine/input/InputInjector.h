#pragma once
// Synthetic input for tests, input scripts and developer tools, on the same road as the
// window's events (InputBackend). Every gesture starts at `frame` (the engine frame count of
// the Step whose Input phase applies its first event); kNextFrame, or a frame already past,
// starts it in the next Input phase. Each call returns the frame of the gesture's last event,
// so a caller can line up the next one after it.
//
// Frame plans (s = start frame, n = frames):
//   Tap            press at s, release at s + 1
//   Drag           press at s, moves at s + 1 .. s + n (arriving at `to`), release at s + n + 1
//   Pinch          two fingers (firstPointerId, firstPointerId + 1) placed horizontally about the
//                  centre, down at s, apart by startDistance; the distance moves linearly to
//                  endDistance over s + 1 .. s + n; both release at s + n + 1
//   Key, Back      key down at s, up at s + 1
//   Text, Scroll   one event at s
// Finger ids are 0 or more; bad arguments are logged and nothing is injected (the start frame comes back).
#include <cstdint>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"

namespace engine {

class InputInjector {
 public:
  static constexpr int64_t kNextFrame = 0;

  static int64_t Tap(Vector2 position, int64_t frame = kNextFrame, int pointerId = 0);
  static int64_t Press(int pointerId, Vector2 position, int64_t frame = kNextFrame,
                       TouchType type = TouchType::Direct);
  static int64_t Move(int pointerId, Vector2 position, int64_t frame = kNextFrame);
  static int64_t Release(int pointerId, Vector2 position, int64_t frame = kNextFrame);
  static int64_t Cancel(int pointerId, int64_t frame = kNextFrame);
  static int64_t Drag(Vector2 from, Vector2 to, int frames, int64_t frame = kNextFrame, int pointerId = 0);
  static int64_t Pinch(Vector2 centre, float startDistance, float endDistance, int frames,
                       int64_t frame = kNextFrame, int firstPointerId = 0);
  static int64_t Key(KeyCode key, int64_t frame = kNextFrame);
  static int64_t KeyDown(KeyCode key, int64_t frame = kNextFrame);
  static int64_t KeyUp(KeyCode key, int64_t frame = kNextFrame);
  // The phone's back key (Escape).
  static int64_t Back(int64_t frame = kNextFrame);
  static int64_t Text(std::string_view utf8, int64_t frame = kNextFrame);
  // Moves the mouse to `position` and turns the wheel.
  static int64_t Scroll(Vector2 position, Vector2 notches, int64_t frame = kNextFrame);
  static int64_t Focus(bool focused, int64_t frame = kNextFrame);
  // The window minimised (false) or restored (Engine::SetApplicationVisible).
  static int64_t Visibility(bool visible, int64_t frame = kNextFrame);

  // The frame kNextFrame stands for now.
  static int64_t NextFrame();
};

}  // namespace engine
