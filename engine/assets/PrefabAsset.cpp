/*
 * Keeps object templates under one inactive holder and copies them on request. The holder is
 * looked up through a Ref, so a new one is made once the old object is gone.
 */
#include "engine/assets/PrefabAsset.h"

#include "engine/core/Engine.h"

namespace engine {

GameObject* PrefabAsset::Holder() {
  static Ref<GameObject> holder;
  if (GameObject* live = holder.Get()) return live;
  GameObject* made = GameObject::Create("[Templates]");
  DontDestroyOnLoad(made);
  made->SetActive(false);
  holder = Ref<GameObject>(made);
  return made;
}

PrefabAsset::PrefabAsset(GameObject* root) : _root(root) {
  if (root && root->Parent() != Holder()) root->SetParent(Holder());
}

PrefabAsset::~PrefabAsset() {
  Engine* engine = Engine::TryCurrent();
  // Off the main thread the tree is left where it is.
  if (!engine || !engine->IsMainThread()) return;
  if (GameObject* root = _root.Get()) Destroy(root);
}

GameObject* PrefabAsset::Instantiate(GameObject* parent) const {
  const GameObject* original = _root.Get();
  return original ? engine::Instantiate(original, parent) : nullptr;
}

}  // namespace engine
