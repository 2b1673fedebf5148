#pragma once
// Sending one handler interface's event to scene objects, as the event system does; widgets
// use the same helpers to pass an event on (a scroll view handing a drag to its parent).
// A handler is an active, enabled component of the object that derives from the interface.
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine::ExecuteEvents {

template <class Handler>
bool CanHandle(const GameObject* object) {
  if (!object || object->IsDestroyed()) return false;
  for (const auto& component : object->AllComponents())
    if (!component->IsDestroyed() && component->IsActiveAndEnabled() && dynamic_cast<Handler*>(component.get()))
      return true;
  return false;
}

// The object itself or its nearest ancestor that can handle the event, or null.
template <class Handler>
GameObject* GetEventHandler(GameObject* from) {
  for (GameObject* object = from; object; object = object->Parent())
    if (CanHandle<Handler>(object)) return object;
  return nullptr;
}

// Calls `fn(handler)` for every handler on the object; true when there was one. A handler
// that throws is logged and the others still run. The components are kept alive through the
// calls, so a handler may destroy its own object.
template <class Handler, class Fn>
bool Execute(GameObject* object, Fn&& fn) {
  if (!object || object->IsDestroyed()) return false;
  std::vector<std::shared_ptr<Component>> components = object->AllComponents();
  bool handled = false;
  for (const auto& component : components) {
    if (component->IsDestroyed() || !component->IsActiveAndEnabled()) continue;
    auto* handler = dynamic_cast<Handler*>(component.get());
    if (!handler) continue;
    handled = true;
    try {
      fn(*handler);
    } catch (const std::exception& e) {
      // A handler that destroyed its own object leaves no name to read.
      const std::string where = component->IsDestroyed() ? std::string("a destroyed object") : component->Name();
      Log::Error("Event handler " + component->TypeName() + " on " + where + " failed: " + e.what());
    }
  }
  return handled;
}

// Execute on the nearest object from `from` upwards that can handle the event; returns that object or null.
template <class Handler, class Fn>
GameObject* ExecuteHierarchy(GameObject* from, Fn&& fn) {
  GameObject* target = GetEventHandler<Handler>(from);
  if (target) Execute<Handler>(target, fn);
  return target;
}

}  // namespace engine::ExecuteEvents
