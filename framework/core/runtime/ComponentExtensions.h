#pragma once
// Helpers on a scene component: delayed calls that run as routines of the component (so they end
// without calling back once its object is deactivated or destroyed), and fluent setters that
// return the component they were given.
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/scene/Component.h"

namespace mavo::sdk::framework {

class ComponentExtensions {
 public:
  // Yields the wait, then calls the callback if present.
  static engine::RoutineHandle StartDelayed(engine::Component& component, engine::YieldInstruction wait,
                                            std::function<void()> callback);
  // After that many seconds of scaled game time.
  static engine::RoutineHandle StartDelayed(engine::Component& component, float seconds,
                                            std::function<void()> callback);
  // After that many frames; with 0 or fewer the callback runs inside this call.
  static engine::RoutineHandle StartDelayed(engine::Component& component, int frames, std::function<void()> callback);

  template <class C>
  static C* Enable(C* behaviour) {
    if (behaviour) behaviour->SetEnabled(true);
    return behaviour;
  }
  template <class C>
  static C* Disable(C* behaviour) {
    if (behaviour) behaviour->SetEnabled(false);
    return behaviour;
  }
  // Moves the component's object under the parent's object (a top-level object for no parent),
  // keeping its place on screen.
  template <class C>
  static C* Parent(C* component, const engine::Component* parent) {
    if (component) MoveUnder(*component, parent);
    return component;
  }
  template <class C>
  static C* LocalScale(C* component, engine::Vector3 scale) {
    if (component) SetLocalScale(*component, scale);
    return component;
  }
  template <class C>
  static C* LocalScale(C* component, float xyz) {
    return LocalScale(component, engine::Vector3{xyz, xyz, xyz});
  }

 private:
  static void MoveUnder(engine::Component& component, const engine::Component* parent);
  static void SetLocalScale(engine::Component& component, engine::Vector3 scale);
};

}  // namespace mavo::sdk::framework
