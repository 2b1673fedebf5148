#pragma once
// The road raw input takes into the engine: the desktop window feeds what it receives
// (window coordinates already mapped to screen space), and the injector and input scripts
// feed the same events. Events wait for the next Input phase of the frame loop, where they
// are applied in the order they came. Any thread: events fed off the main thread are
// posted to it first. Without a live engine they are dropped.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"

namespace engine {

enum class RawInputType : uint8_t {
  MouseMove,
  MouseDown,
  MouseUp,
  MouseWheel,
  TouchDown,
  TouchMove,
  TouchUp,
  TouchCancel,
  KeyDown,
  KeyUp,
  Text,
  Focus,
  Visibility,  // the window minimised or restored; `focused` is whether it is visible
};

struct RawInputEvent {
  RawInputType type = RawInputType::MouseMove;
  int id = 0;          // mouse button (0 left, 1 right, 2 middle) or finger id (0 or more)
  Vector2 position;    // screen pixels
  Vector2 wheel;       // notches; y > 0 is up
  KeyCode key = KeyCode::None;
  bool focused = true;
  std::string text;    // UTF-8
  TouchType touchType = TouchType::Direct;  // of a TouchDown; the touch keeps it until it lifts

  static RawInputEvent Mouse(RawInputType type, int button, Vector2 position);
  static RawInputEvent Finger(RawInputType type, int fingerId, Vector2 position,
                              TouchType touchType = TouchType::Direct);
  static RawInputEvent Wheel(Vector2 delta);
  static RawInputEvent KeyEvent(KeyCode key, bool down);
  static RawInputEvent TextEvent(std::string utf8);
  static RawInputEvent FocusEvent(bool focused);
  static RawInputEvent VisibilityEvent(bool visible);
};

class InputBackend {
 public:
  static void Feed(RawInputEvent event);

  static void MouseMove(Vector2 screen);
  static void MouseButton(int button, bool down, Vector2 screen);
  static void MouseWheel(Vector2 notches);
  static void TouchDown(int fingerId, Vector2 screen);
  static void TouchMove(int fingerId, Vector2 screen);
  static void TouchUp(int fingerId, Vector2 screen);
  static void TouchCancel(int fingerId);
  static void Key(KeyCode key, bool down);
  static void Text(std::string_view utf8);
  static void Focus(bool focused);
  static void Visibility(bool visible);

  // The engine key for an SDL keycode (SDL_Keycode value); None for keys the engine does not report.
  static KeyCode KeyFromSdl(int32_t sdlKeycode);
};

}  // namespace engine
