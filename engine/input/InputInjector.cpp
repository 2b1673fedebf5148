/*
 * Turns whole gestures into raw events, each scheduled on the InputSystem for a given frame. A
 * call first settles its start frame and system through Start, then checks its arguments, and only
 * then schedules, so a refused gesture leaves no finger half pressed. All events of a gesture are
 * scheduled at once and the call returns without waiting for them. They go to Schedule directly
 * and not through InputBackend::Feed, which is why finite values are checked here as well.
 */
#include "engine/input/InputInjector.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace engine {
namespace {

// Gestures schedule their events up front, so this bounds the work of one call: a drag at the
// limit makes 100,002 events and a pinch twice that.
constexpr int kMaxGestureFrames = 100000;

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The start frame, or -1 (with the reason logged) when nothing can be injected.
int64_t Start(int64_t frame, InputSystem*& system) {
  system = InputSystem::Current();
  if (!system) {
    Log::Error("InputInjector: no live engine; the input is dropped");
    return -1;
  }
  // kNextFrame is 0, so the maximum covers it and past frames alike. If the next input frame is
  // 120, a request for 0 or 50 starts at 120 and one for 300 stays at 300.
  return std::max(frame, system->NextInputFrame());
}

// `what` is the name of the calling gesture and is used only in the log text.
bool CheckPointer(int pointerId, Vector2 position, const char* what) {
  if (pointerId < 0) {
    Log::Error(std::string("InputInjector: ") + what + " needs a pointer id of 0 or more, not " +
               std::to_string(pointerId));
    return false;
  }
  if (!Finite(position)) {
    Log::Error(std::string("InputInjector: ") + what + " got a non-finite position");
    return false;
  }
  return true;
}

int64_t Finger(RawInputType type, int pointerId, Vector2 position, int64_t frame, const char* what,
               TouchType touchType = TouchType::Direct) {
  InputSystem* system = nullptr;
  int64_t start = Start(frame, system);
  // A failed Start skips the pointer check, so one error is logged and not two. The maximum turns
  // its -1 into 0; a bad pointer still returns the start frame.
  if (start < 0 || !CheckPointer(pointerId, position, what)) return std::max<int64_t>(start, 0);
  system->Schedule(start, RawInputEvent::Finger(type, pointerId, position, touchType));
  return start;
}

// The lower bound of 1 matters to Drag and Pinch, which divide by the frame count.
int ClampFrames(int frames) { return std::clamp(frames, 1, kMaxGestureFrames); }

}  // namespace

int64_t InputInjector::NextFrame() {
  auto* system = InputSystem::Current();
  return system ? system->NextInputFrame() : 0;
}

int64_t InputInjector::Tap(Vector2 position, int64_t frame, int pointerId) {
  InputSystem* system = nullptr;
  int64_t start = Start(frame, system);
  if (start < 0 || !CheckPointer(pointerId, position, "Tap")) return std::max<int64_t>(start, 0);
  system->Schedule(start, RawInputEvent::Finger(RawInputType::TouchDown, pointerId, position));
  // The release goes one frame later so the touch is held for a full frame: a tap starting at 120
  // is released at 121, and 121 is returned.
  system->Schedule(start + 1, RawInputEvent::Finger(RawInputType::TouchUp, pointerId, position));
  return start + 1;
}

int64_t InputInjector::Press(int pointerId, Vector2 position, int64_t frame, TouchType type) {
  return Finger(RawInputType::TouchDown, pointerId, position, frame, "Press", type);
}

int64_t InputInjector::Move(int pointerId, Vector2 position, int64_t frame) {
  return Finger(RawInputType::TouchMove, pointerId, position, frame, "Move");
}

int64_t InputInjector::Release(int pointerId, Vector2 position, int64_t frame) {
  return Finger(RawInputType::TouchUp, pointerId, position, frame, "Release");
}

int64_t InputInjector::Cancel(int pointerId, int64_t frame) {
  return Finger(RawInputType::TouchCancel, pointerId, {}, frame, "Cancel");
}

int64_t InputInjector::Drag(Vector2 from, Vector2 to, int frames, int64_t frame, int pointerId) {
  InputSystem* system = nullptr;
  int64_t start = Start(frame, system);
  // Both ends are checked before the press is scheduled.
  if (start < 0 || !CheckPointer(pointerId, from, "Drag") || !CheckPointer(pointerId, to, "Drag"))
    return std::max<int64_t>(start, 0);
  frames = ClampFrames(frames);
  system->Schedule(start, RawInputEvent::Finger(RawInputType::TouchDown, pointerId, from));
  for (int i = 1; i <= frames; ++i) {
    // The fraction runs from 1/n to exactly 1. A drag from x 0 to x 100 in 4 frames starting at
    // 120 presses at 0, moves to 25, 50, 75 and 100 in frames 121 to 124, and releases at 100 in
    // frame 125.
    Vector2 at = Vector2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(frames));
    system->Schedule(start + i, RawInputEvent::Finger(RawInputType::TouchMove, pointerId, at));
  }
  system->Schedule(start + frames + 1, RawInputEvent::Finger(RawInputType::TouchUp, pointerId, to));
  return start + frames + 1;
}

int64_t InputInjector::Pinch(Vector2 centre, float startDistance, float endDistance, int frames, int64_t frame,
                             int firstPointerId) {
  InputSystem* system = nullptr;
  int64_t start = Start(frame, system);
  if (start < 0 || !CheckPointer(firstPointerId, centre, "Pinch")) return std::max<int64_t>(start, 0);
  // The finite tests are needed beside the sign tests, because a NaN compares false with 0 and
  // would pass. Zero is allowed and puts both fingers on the centre.
  if (!std::isfinite(startDistance) || !std::isfinite(endDistance) || startDistance < 0 || endDistance < 0) {
    Log::Error("InputInjector: Pinch needs finite distances of 0 or more");
    return start;
  }
  frames = ClampFrames(frames);
  const int a = firstPointerId, b = firstPointerId + 1;
  // Schedules the same kind of event for both fingers in one frame, each half the distance from
  // the centre. With the centre at x 200 and a distance of 100, they sit at x 150 and x 250 at the
  // same height.
  auto place = [&](int64_t at, RawInputType type, float distance) {
    Vector2 half{distance / 2, 0};
    system->Schedule(at, RawInputEvent::Finger(type, a, centre - half));
    system->Schedule(at, RawInputEvent::Finger(type, b, centre + half));
  };
  place(start, RawInputType::TouchDown, startDistance);
  for (int i = 1; i <= frames; ++i)
    place(start + i, RawInputType::TouchMove,
          Lerp(startDistance, endDistance, static_cast<float>(i) / static_cast<float>(frames)));
  place(start + frames + 1, RawInputType::TouchUp, endDistance);
  return start + frames + 1;
}

int64_t InputInjector::KeyDown(KeyCode key, int64_t frame) {
  InputSystem* system = nullptr;
  int64_t start = Start(frame, system);
  if (start < 0) return 0;
  system->Schedule(start, RawInputEvent::KeyEvent(key, true));
  return start;
}

int64_t InputInjector::KeyUp(KeyCode key, int64_t frame) {
  InputSystem* system = nullptr;
  int64_t start = Start(frame, system);
  if (start < 0) return 0;
  system->Schedule(start, RawInputEvent::KeyEvent(key, false));
  return start;
}

int64_t InputInjector::Key(KeyCode key, int64_t frame) {
  int64_t down = KeyDown(key, frame);
  // The release is counted from the frame KeyDown settled on, not from `frame`. With kNextFrame
  // and a next frame of 120, `frame` + 1 would ask for frame 1 and be raised to 120, the same
  // frame as the press.
  return KeyUp(key, down + 1);
}

int64_t InputInjector::Back(int64_t frame) { return Key(KeyCode::Escape, frame); }

int64_t InputInjector::Text(std::string_view utf8, int64_t frame) {
  InputSystem* system = nullptr;
  int64_t start = Start(frame, system);
  if (start < 0) return 0;
  // The view is copied because the event is applied after this call has returned.
  system->Schedule(start, RawInputEvent::TextEvent(std::string(utf8)));
  return start;
}

int64_t InputInjector::Scroll(Vector2 position, Vector2 notches, int64_t frame) {
  InputSystem* system = nullptr;
  int64_t start = Start(frame, system);
  if (start < 0) return 0;
  if (!Finite(position) || !Finite(notches)) {
    Log::Error("InputInjector: Scroll got a non-finite position or delta");
    return start;
  }
  // The move is scheduled ahead of the wheel so that the pointer is already at `position` when the
  // wheel turns.
  system->Schedule(start, RawInputEvent::Mouse(RawInputType::MouseMove, 0, position));
  system->Schedule(start, RawInputEvent::Wheel(notches));
  return start;
}

int64_t InputInjector::Focus(bool focused, int64_t frame) {
  InputSystem* system = nullptr;
  int64_t start = Start(frame, system);
  if (start < 0) return 0;
  system->Schedule(start, RawInputEvent::FocusEvent(focused));
  return start;
}

int64_t InputInjector::Visibility(bool visible, int64_t frame) {
  InputSystem* system = nullptr;
  int64_t start = Start(frame, system);
  if (start < 0) return 0;
  // Like Focus, this carries a single flag and needs no argument check, so the start frame is also
  // the last.
  system->Schedule(start, RawInputEvent::VisibilityEvent(visible));
  return start;
}

}  // namespace engine
