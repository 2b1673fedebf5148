#pragma once
// A packaged object template: a GameObject tree kept inactive under a hidden holder in
// the scene that survives loads, so its components never run; Instantiate makes live
// copies. Loaders of layouts and prefabs hand these out, and build the tree under
// Holder() from the start: components added to an active object wake up at once.
#include <memory>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine {

class PrefabAsset {
 public:
  // Moves `root` under the holder (when it is not there yet). Main thread.
  explicit PrefabAsset(GameObject* root);
  // Destroys the template (main thread; nothing when the scene is already gone).
  ~PrefabAsset();
  PrefabAsset(const PrefabAsset&) = delete;
  PrefabAsset& operator=(const PrefabAsset&) = delete;

  // Null once the template was destroyed (the engine shut down).
  const GameObject* Template() const { return _root.Get(); }
  GameObject* Instantiate(GameObject* parent = nullptr) const;

  // The inactive holder of every template, made on first use for the live engine.
  static GameObject* Holder();

 private:
  Ref<GameObject> _root;
};

}  // namespace engine
