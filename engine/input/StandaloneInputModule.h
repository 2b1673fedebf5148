#pragma once
// The event system's frame of routing as a component beside it. When an enabled module sits on
// the current event system's object, the system runs the module's Process in place of its
// built-in routing (text entry for the focused field still follows). A game derives from it to
// change a step; each step goes through the system's own press, release, move and drag handling.
#include "engine/scene/Component.h"

namespace engine {

class EventSystem;
struct Touch;

class StandaloneInputModule : public Behaviour<StandaloneInputModule> {
 public:
  // While the application has no focus and this is true, the frame ends before Process and the
  // system forgets its pointers.
  virtual bool ShouldIgnoreEventsOnNoFocus() const { return true; }
  // Update to the selected object; every touch, or the mouse when there is none; then, when the
  // system sends navigation events and the update was not used, move, and submit if move was not used.
  virtual void Process();

 protected:
  // The event system on the same object, or null.
  EventSystem* System() const;
  // True when a handler used the event.
  bool SendUpdateEventToSelectedObject();
  // Every touch of the frame in order; true when there is at least one.
  virtual bool ProcessTouchEvents();
  // One touch: press and release; when it was released its pointer data is dropped, otherwise
  // its move and drag run.
  void ProcessTouchEvent(const Touch& touch);
  // Forgets the tracked touches not in `kept` (and the mouse hover while any touch is down).
  void ForgetTouchesOtherThan(const std::vector<int>& kept);
  // Mouse hover and the wheel.
  void ProcessMouseEvent();
  // Arrow keys pressed this frame; false when there was no move or no handler used it.
  bool SendMoveEventToSelectedObject();
  // The submit key (Return) pressed this frame; false when it was not or no handler used it.
  bool SendSubmitEventToSelectedObject();
};

}  // namespace engine
