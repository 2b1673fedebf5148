#pragma once
// What a component's class is to a walk that visits every component of the scene each frame (the
// renderer, the raycaster): worked out once per class by `Classify` (casts), then found by the
// class's type_info alone. A cast per component and frame is most of such a walk's cost otherwise.
#include <array>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>

#include "engine/scene/Component.h"

namespace engine {

template <class Kinds, Kinds (*Classify)(const Component&)>
Kinds KindsOfComponent(const Component& component) {
  // A direct-mapped cache in front of the map: a screen has a few dozen component classes.
  struct Slot {
    const std::type_info* type = nullptr;
    Kinds kinds{};
  };
  thread_local std::array<Slot, 64> recent;
  thread_local std::unordered_map<const std::type_info*, Kinds> all;
  const std::type_info* type = &typeid(component);
  Slot& slot = recent[(reinterpret_cast<std::uintptr_t>(type) >> 4) % recent.size()];
  if (slot.type == type) return slot.kinds;
  auto it = all.find(type);
  if (it == all.end()) it = all.emplace(type, Classify(component)).first;
  slot = {type, it->second};
  return it->second;
}

}  // namespace engine
