/*
 * Builds raw input events and sends them to the InputSystem's queue. The small device calls make
 * an event with one of the RawInputEvent factories and hand it to Feed, the one place that checks
 * it, brings it to the main thread and enqueues it. Nothing is applied here; the queue is read
 * later by the InputSystem. KeyFromSdl stands apart: it translates a window key code, and its
 * result can go straight into Key.
 */
#include "engine/input/InputBackend.h"

#include <SDL_keycode.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace engine {
namespace {

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

RawInputEvent RawInputEvent::Mouse(RawInputType type, int button, Vector2 position) {
  RawInputEvent event;
  event.type = type;
  // The shared `id` field holds a button here and a finger id in Finger; the event type tells
  // which.
  event.id = button;
  event.position = position;
  return event;
}

RawInputEvent RawInputEvent::Finger(RawInputType type, int fingerId, Vector2 position, TouchType touchType) {
  RawInputEvent event;
  event.type = type;
  event.id = fingerId;
  event.position = position;
  event.touchType = touchType;
  return event;
}

RawInputEvent RawInputEvent::Wheel(Vector2 delta) {
  RawInputEvent event;
  event.type = RawInputType::MouseWheel;
  event.wheel = delta;
  return event;
}

RawInputEvent RawInputEvent::KeyEvent(KeyCode key, bool down) {
  RawInputEvent event;
  event.type = down ? RawInputType::KeyDown : RawInputType::KeyUp;
  event.key = key;
  return event;
}

RawInputEvent RawInputEvent::TextEvent(std::string utf8) {
  RawInputEvent event;
  event.type = RawInputType::Text;
  event.text = std::move(utf8);
  return event;
}

RawInputEvent RawInputEvent::VisibilityEvent(bool visible) {
  RawInputEvent event;
  event.type = RawInputType::Visibility;
  event.focused = visible;
  return event;
}

RawInputEvent RawInputEvent::FocusEvent(bool focused) {
  RawInputEvent event;
  event.type = RawInputType::Focus;
  event.focused = focused;
  return event;
}

void InputBackend::Feed(RawInputEvent event) {
  Engine* engine = Engine::TryCurrent();
  if (!engine) return;
  // Both vectors are checked whatever the type, since an event that does not use one leaves it at
  // its default. The check comes before the thread hop, so a bad event is logged on the thread
  // that fed it.
  if (!Finite(event.position) || !Finite(event.wheel)) {
    Log::Error("Input: an input event with a non-finite position or wheel delta is ignored");
    return;
  }
  if (!engine->IsMainThread()) {
    // The task runs Feed again from the top, so the engine is looked up anew and an event whose
    // engine has gone by then is dropped. The lambda is mutable because a const capture could not
    // be moved out and its text would be copied.
    engine->PostToMain([event = std::move(event)]() mutable { Feed(std::move(event)); });
    return;
  }
  // The engine and its input system are looked up separately; an engine without a current system
  // drops the event silently.
  if (auto* system = InputSystem::Current()) system->Enqueue(std::move(event));
}

void InputBackend::MouseMove(Vector2 screen) { Feed(RawInputEvent::Mouse(RawInputType::MouseMove, 0, screen)); }

void InputBackend::MouseButton(int button, bool down, Vector2 screen) {
  Feed(RawInputEvent::Mouse(down ? RawInputType::MouseDown : RawInputType::MouseUp, button, screen));
}

void InputBackend::MouseWheel(Vector2 notches) { Feed(RawInputEvent::Wheel(notches)); }

void InputBackend::TouchDown(int fingerId, Vector2 screen) {
  Feed(RawInputEvent::Finger(RawInputType::TouchDown, fingerId, screen));
}

void InputBackend::TouchMove(int fingerId, Vector2 screen) {
  Feed(RawInputEvent::Finger(RawInputType::TouchMove, fingerId, screen));
}

void InputBackend::TouchUp(int fingerId, Vector2 screen) {
  Feed(RawInputEvent::Finger(RawInputType::TouchUp, fingerId, screen));
}

// A cancel has no position of its own; the empty vector only fills the field.
void InputBackend::TouchCancel(int fingerId) { Feed(RawInputEvent::Finger(RawInputType::TouchCancel, fingerId, {})); }

void InputBackend::Key(KeyCode key, bool down) {
  // KeyFromSdl gives None for a key it does not know, so dropping None here lets callers pass its
  // result on unchecked.
  if (key != KeyCode::None) Feed(RawInputEvent::KeyEvent(key, down));
}

void InputBackend::Text(std::string_view utf8) {
  // The text is copied because the event waits in a queue and may outlive the caller's buffer.
  if (!utf8.empty()) Feed(RawInputEvent::TextEvent(std::string(utf8)));
}

void InputBackend::Focus(bool focused) { Feed(RawInputEvent::FocusEvent(focused)); }
void InputBackend::Visibility(bool visible) { Feed(RawInputEvent::VisibilityEvent(visible)); }

KeyCode InputBackend::KeyFromSdl(int32_t sdlKeycode) {
  // Letters, digits and function keys are mapped by offset: SDLK_c is SDLK_a + 2 and becomes
  // KeyCode::A + 2. This holds only while KeyCode keeps A to Z, Alpha0 to Alpha9 and F1 to F12
  // consecutive and in order.
  if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sdlKeycode - SDLK_a));
  if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sdlKeycode - SDLK_0));
  if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sdlKeycode - SDLK_F1));
  switch (sdlKeycode) {
    // Android's back button arrives as SDLK_AC_BACK and shares Escape, so one key check serves
    // both. Keypad Enter is merged with Return in the same way.
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    default: return KeyCode::None;
  }
}

}  // namespace engine
