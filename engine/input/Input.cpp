/*
 * Answers input queries by looking up the current InputSystem on each call and reading from it, so
 * no state is kept here and a result is as fresh as the system's last update. With no current
 * system a query falls back to a neutral value: zero, empty or false. The two feature switches
 * read true instead, and the pinch key reads LeftControl. Setters write straight into the system's
 * public fields.
 */
#include "engine/input/Input.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace engine {

int Input::TouchCount() {
  auto* system = InputSystem::Current();
  return system ? static_cast<int>(system->Touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
  auto* system = InputSystem::Current();
  // The sign is tested before the cast to size_t below, where -1 would turn into a huge index.
  // With two touches, 0 and 1 are valid and 2 is logged.
  if (!system || index < 0 || index >= static_cast<int>(system->Touches().size())) {
    Log::Error("Input: GetTouch(" + std::to_string(index) + ") is out of range (touch count " +
               std::to_string(system ? system->Touches().size() : 0) + ")");
    return {};
  }
  return system->Touches()[static_cast<std::size_t>(index)];
}

std::vector<Touch> Input::Touches() {
  auto* system = InputSystem::Current();
  return system ? system->Touches() : std::vector<Touch>{};
}

bool Input::MultiTouchEnabled() {
  auto* system = InputSystem::Current();
  return !system || system->multiTouchEnabled;
}

void Input::SetMultiTouchEnabled(bool enabled) {
  // Without a system the value is dropped, not remembered for a later one.
  if (auto* system = InputSystem::Current()) system->multiTouchEnabled = enabled;
}

Vector2 Input::MousePosition() {
  auto* system = InputSystem::Current();
  return system ? system->MousePosition() : Vector2{};
}

Vector2 Input::MouseDelta() {
  auto* system = InputSystem::Current();
  return system ? system->MouseDelta() : Vector2{};
}

bool Input::MousePresent() {
  auto* system = InputSystem::Current();
  return system && system->MousePresent();
}

bool Input::GetMouseButton(int button) {
  auto* system = InputSystem::Current();
  return system && system->MouseHeld(button);
}

bool Input::GetMouseButtonDown(int button) {
  auto* system = InputSystem::Current();
  return system && system->MouseDown(button);
}

bool Input::GetMouseButtonUp(int button) {
  auto* system = InputSystem::Current();
  return system && system->MouseUp(button);
}

Vector2 Input::MouseScrollDelta() {
  auto* system = InputSystem::Current();
  return system ? system->ScrollDelta() : Vector2{};
}

bool Input::GetKey(KeyCode key) {
  auto* system = InputSystem::Current();
  return system && system->KeyHeld(key);
}

bool Input::GetKeyDown(KeyCode key) {
  auto* system = InputSystem::Current();
  return system && system->KeyDown(key);
}

bool Input::GetKeyUp(KeyCode key) {
  auto* system = InputSystem::Current();
  return system && system->KeyUp(key);
}

bool Input::AnyKey() {
  auto* system = InputSystem::Current();
  // Mouse buttons 0 to 2 count as keys here. This reads held state, so it stays true for as long
  // as something is down, unlike GetKeyDown.
  return system && (system->AnyKeyHeld() || system->MouseHeld(0) || system->MouseHeld(1) || system->MouseHeld(2));
}

std::string Input::InputString() {
  auto* system = InputSystem::Current();
  return system ? system->InputString() : std::string{};
}

bool Input::MouseEmulatesTouch() {
  auto* system = InputSystem::Current();
  return !system || system->mouseEmulatesTouch;
}

void Input::SetMouseEmulatesTouch(bool enabled) {
  if (auto* system = InputSystem::Current()) system->mouseEmulatesTouch = enabled;
}

KeyCode Input::PinchModifier() {
  auto* system = InputSystem::Current();
  // The same key for callers that ask before a system exists; a key set at that time is not kept.
  return system ? system->pinchModifier : KeyCode::LeftControl;
}

void Input::SetPinchModifier(KeyCode key) {
  if (auto* system = InputSystem::Current()) system->pinchModifier = key;
}

}  // namespace engine
