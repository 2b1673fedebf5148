/*
 * Guards SetActive against missing objects and unchanged flags; the component form checks the
 * component itself, then hands its object to the other form, which compares.
 */
#include "game/foundation/SceneObjectExtension.h"

#include "engine/scene/GameObject.h"

namespace game {

void SceneObjectExtension::UpdateActive(engine::GameObject* object, bool isActive) {
  if (!object || object->IsDestroyed()) return;
  if (object->ActiveSelf() != isActive) object->SetActive(isActive);
}

void SceneObjectExtension::UpdateActive(engine::Component* component, bool isActive) {
  if (!component || component->IsDestroyed()) return;
  UpdateActive(component->GetGameObject(), isActive);
}

}  // namespace game
