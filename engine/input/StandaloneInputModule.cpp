/*
 * Routes one frame of input by driving the event system on the same object step by step. Process
 * sends the update event, then touches or the mouse, then navigation, where a used event stops the
 * steps after it. The steps share no state: each looks the event system up again and does nothing,
 * or reports false, when there is none.
 */
#include "engine/input/StandaloneInputModule.h"

#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/GameObject.h"

namespace engine {

EventSystem* StandaloneInputModule::System() const { return GetComponent<EventSystem>(); }

void StandaloneInputModule::Process() {
  EventSystem* system = System();
  InputSystem* input = InputSystem::Current();
  if (!system || !input) return;
  // Pointer routing runs whatever this returns; only move and submit depend on it.
  bool used = SendUpdateEventToSelectedObject();
  if (!ProcessTouchEvents() && input->MousePresent()) ProcessMouseEvent();
  if (!system->sendNavigationEvents) return;
  if (!used) used = SendMoveEventToSelectedObject();
  if (!used) SendSubmitEventToSelectedObject();
}

bool StandaloneInputModule::SendUpdateEventToSelectedObject() {
  EventSystem* system = System();
  return system && system->SendUpdateEventToSelectedObject();
}

bool StandaloneInputModule::ProcessTouchEvents() {
  EventSystem* system = System();
  InputSystem* input = InputSystem::Current();
  if (!system || !input) return false;
  // A copy, so handlers run by ProcessTouchEvent can't change the list under the loop.
  const std::vector<Touch> touches = input->Touches();
  std::vector<int> kept;
  for (const Touch& touch : touches) {
    kept.push_back(touch.fingerId);
    ProcessTouchEvent(touch);
    // A handler may have disabled or destroyed the event system; returning true still keeps the
    // mouse step from running.
    if (!system->IsActiveAndEnabled() || system->IsDestroyed()) return true;
  }
  // Also runs with an empty list, so touches tracked earlier are dropped.
  ForgetTouchesOtherThan(kept);
  return !touches.empty();
}

void StandaloneInputModule::ProcessTouchEvent(const Touch& touch) {
  if (EventSystem* system = System()) system->ProcessTouch(touch);
}

void StandaloneInputModule::ForgetTouchesOtherThan(const std::vector<int>& kept) {
  if (EventSystem* system = System()) system->ForgetTouchesOtherThan(kept);
}

void StandaloneInputModule::ProcessMouseEvent() {
  if (EventSystem* system = System()) system->ProcessMouse(false);
}

bool StandaloneInputModule::SendMoveEventToSelectedObject() {
  EventSystem* system = System();
  return system && system->SendMoveEventToSelectedObject();
}

bool StandaloneInputModule::SendSubmitEventToSelectedObject() {
  EventSystem* system = System();
  return system && system->SendSubmitEventToSelectedObject();
}

}  // namespace engine
