#pragma once
// Component lookup on the object of a transform.
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace game {

class TransformExtension {
 public:
  // The object's component of type T, added when it has none; null for a missing transform.
  template <class T>
  static T* GetOrAddComponent(engine::RectTransform* transform) {
    if (!transform || !transform->GetGameObject()) return nullptr;
    return transform->GetGameObject()->GetOrAddComponent<T>();
  }
};

}  // namespace game
