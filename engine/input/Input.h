#pragma once
// Per-frame input state of the live engine, refreshed in the Input phase of each frame:
// touches, the mouse, keys and typed text. Everything is in screen space (pixels, origin
// bottom left, y up). Main thread only; without a live engine every query reads empty.
//
// Desktop emulation (on by default):
// - The left mouse button emulates a touch (finger 0) while it is held.
// - Pinch: hold Ctrl (either side; SetPinchModifier changes the key) and drag with the left
//   button. The pinch centre is where the pointer was when Ctrl went down; finger 0 follows
//   the pointer and finger 1 is its mirror image through the centre, so dragging away from the
//   centre spreads the fingers and dragging towards it closes them. When the button goes down
//   within 10 px of the centre, the centre moves 50 px left of the pointer so the fingers start
//   100 px apart. The mouse wheel does not pinch: it stays a scroll delta.
// - Emulated and injected touches share finger ids; do not mix them in one gesture.
//
// Every press and release is seen for at least one frame: when a release arrives in the same
// frame as its press (a quick click between two frames), it and every later event wait for the
// next frame. So GetKeyDown is true in exactly one frame, and a touch is Began before it is Ended.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
// Direct: a finger on the screen. Indirect: a touch that does not land where it points (a remote's
// touch pad). Stylus: a pen on the screen.
enum class TouchType { Direct, Indirect, Stylus };

const char* TouchPhaseName(TouchPhase phase);

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;  // since the previous frame; zero in the frame it began
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;       // taps in quick succession (0.3 s, 50 px) at one place
  bool fromMouse = false; // made by the desktop mouse emulation
  TouchType type = TouchType::Direct;
};

class Input {
 public:
  // Touches held this frame, plus those that ended or were canceled this frame, in the order they began.
  static int TouchCount();
  // A default touch, with an error logged, when index is out of range.
  static Touch GetTouch(int index);
  static std::vector<Touch> Touches();
  // Off: only the first finger down is reported until it lifts; later fingers are ignored until they lift.
  static bool MultiTouchEnabled();
  static void SetMultiTouchEnabled(bool enabled);

  static Vector2 MousePosition();
  static Vector2 MouseDelta();  // pointer movement since the previous frame
  // A mouse has reported itself (a move or a wheel from the backend).
  static bool MousePresent();
  // Buttons 0 (left), 1 (right), 2 (middle); other numbers read false.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Wheel notches this frame; y > 0 scrolls up (away from the user).
  static Vector2 MouseScrollDelta();

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool AnyKey();
  // Text typed this frame (UTF-8); Backspace adds "\b" and Return "\n".
  static std::string InputString();

  static bool MouseEmulatesTouch();
  static void SetMouseEmulatesTouch(bool enabled);
  static KeyCode PinchModifier();
  static void SetPinchModifier(KeyCode key);
};

}  // namespace engine
