#pragma once
// Switches scene objects on and off only when the flag changes, so no enable or disable
// notification runs for nothing.
namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace game {

class SceneObjectExtension {
 public:
  // Compares with the object's own flag, not its state in the hierarchy. Nothing for a missing object.
  static void UpdateActive(engine::GameObject* object, bool isActive);
  static void UpdateActive(engine::Component* component, bool isActive);
};

}  // namespace game
