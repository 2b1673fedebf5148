/*
 * Edits the tree of scene objects and keeps its links, scene pointers and activity flags in step.
 * An object is active in the hierarchy when its own flag and its parent's effective flag are both
 * set; a change walks down the tree and has SceneManager activate or deactivate the components on
 * the way. Edits to the tree bump a shared version number so that outside caches know to look
 * again. Instantiate builds a copy in an inactive tree, redirects its references and only then
 * places and activates it.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/ComponentDescription.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

GameObject::GameObject(Token, std::string name) : _name(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  return SceneManager::Current().CreateObject(std::move(name), parent);
}

// Built from the leaf up: "Leaf", then "Child/Leaf", then "Root/Child/Leaf".
std::string GameObject::Path() const {
  std::string path = _name;
  for (const GameObject* p = _parent; p; p = p->_parent) path = p->_name + "/" + path;
  return path;
}

// Under an inactive parent this changes only the object's own flag: no hook runs until the
// parent's own walk reaches it. A root counts as having an active parent.
void GameObject::SetActive(bool active) {
  if (_activeSelf == active || _destroyed) return;
  _activeSelf = active;
  UpdateActiveInHierarchy(_parent ? _parent->_activeInHierarchy : true);
}

// Children depend on this object's effective flag alone, so when it does not change the whole
// subtree is already right and the walk stops here.
void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  bool now = parentActive && _activeSelf && !_destroyed;
  if (now == _activeInHierarchy) return;
  // Set before any hook runs: SceneManager tests this flag when it decides whether a component may
  // go on to OnEnable or join the update list.
  _activeInHierarchy = now;
  HierarchyChanged();
  auto& scenes = SceneManager::Current();
  auto components = _components;  // hooks may add or remove components
  for (auto& component : components) {
    if (component->_destroyed) continue;
    if (now) {
      scenes.Activate(component.get());
    } else {
      scenes.Deactivate(component.get());
    }
    if (_activeInHierarchy != now) return;  // a hook flipped this object again; that call finished the walk
  }
  auto children = _children;
  for (auto& child : children) child->UpdateActiveInHierarchy(_activeInHierarchy);
}

void GameObject::SetSceneRecursive(Scene* scene) {
  _scene = scene;
  for (auto& child : _children) child->SetSceneRecursive(scene);
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
  for (const GameObject* p = _parent; p; p = p->_parent)
    if (p == ancestor) return true;
  return false;
}

bool GameObject::SetParent(GameObject* parent, int index) {
  if (_destroyed) return false;
  // A cycle would make the walks up through _parent endless.
  if (parent == this || (parent && parent->IsChildOf(this))) {
    Log::Error("Cannot parent '" + _name + "' under itself or one of its descendants");
    return false;
  }
  auto& scenes = SceneManager::Current();
  // Without a parent the object stays in the scene it is already in; the active scene serves only
  // an object that has none.
  Scene* scene = parent ? parent->_scene : (_scene ? _scene : &scenes.ActiveScene());
  // Holds ownership while the object is in no list. Null means it was in none, so ownership comes
  // from the object itself.
  std::shared_ptr<GameObject> self = scenes.DetachFromParent(this);
  if (!self) self = shared_from_this();
  if (parent) {
    auto& siblings = parent->_children;
    // The index counts siblings after the detach: moving A to 1 in A, B, C gives B, A, C. A
    // negative or too large index means last.
    std::size_t at = (index < 0 || static_cast<std::size_t>(index) > siblings.size()) ? siblings.size()
                                                                                       : static_cast<std::size_t>(index);
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), self);
    _parent = parent;
    SetSceneRecursive(scene);
  } else {
    _parent = nullptr;
    scenes.AddRoot(*scene, self, index);
  }
  HierarchyChanged();
  // Comes last, so that hooks set off by the move see the new parent and scene.
  UpdateActiveInHierarchy(parent ? parent->_activeInHierarchy : true);
  return true;
}

GameObject* GameObject::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return _children[static_cast<std::size_t>(index)].get();
}

std::vector<GameObject*> GameObject::Children() const {
  std::vector<GameObject*> result;
  result.reserve(_children.size());
  for (const auto& child : _children) result.push_back(child.get());
  return result;
}

// Roots are counted in their scene's root list. An object found in no list also gives 0.
int GameObject::GetSiblingIndex() const {
  const auto& siblings = _parent ? _parent->_children : (_scene ? _scene->_roots : _children);
  for (std::size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return static_cast<int>(i);
  return 0;
}

void GameObject::SetSiblingIndex(int index) {
  auto* siblings = _parent ? &_parent->_children : (_scene ? &_scene->_roots : nullptr);
  if (!siblings) return;
  auto it = std::find_if(siblings->begin(), siblings->end(), [this](const auto& s) { return s.get() == this; });
  if (it == siblings->end()) return;
  std::shared_ptr<GameObject> self = *it;
  siblings->erase(it);
  std::size_t at = (index < 0 || static_cast<std::size_t>(index) > siblings->size()) ? siblings->size()
                                                                                     : static_cast<std::size_t>(index);
  siblings->insert(siblings->begin() + static_cast<std::ptrdiff_t>(at), std::move(self));
  HierarchyChanged();
}

// Empty parts are skipped, so "/A//B" equals "A/B", and an empty path gives this object. The first
// child that matches a part is final: if two children are named A and only the second holds B,
// "A/B" gives null.
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* current = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const GameObject* next = nullptr;
    for (const auto& child : current->_children) {
      if (!child->_destroyQueued && child->_name == part) {
        next = child.get();
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<GameObject*>(current);
}

// A child's whole subtree is searched before its next sibling, so a deep match under the first
// child wins over the second child itself.
GameObject* GameObject::FindDeep(std::string_view name) const {
  for (const auto& child : _children) {
    if (child->_destroyQueued) continue;
    if (child->_name == name) return child.get();
    if (GameObject* found = child->FindDeep(name)) return found;
  }
  return nullptr;
}

Component* GameObject::AddComponent(std::shared_ptr<Component> component) {
  Component* raw = component.get();
  Attach(std::move(component));
  return raw;
}

void GameObject::Attach(std::shared_ptr<Component> component) {
  if (!component) return;
  if (_destroyed) {
    Log::Error("Cannot add a component to the destroyed object '" + _name + "'");
    return;
  }
  component->_gameObject = this;
  Component* raw = component.get();
  if (_components.empty()) _components.reserve(4);  // most objects get a few: one allocation, not three
  _components.push_back(std::move(component));
  HierarchyChanged();
  auto& scenes = SceneManager::Current();
  // Registering first gives the component its place in the update order. On an active object,
  // Activate then runs Awake and OnEnable before this returns, while Start waits for RunStarts.
  scenes.Register(raw);
  if (_activeInHierarchy) scenes.Activate(raw);
}

// ---------------------------------------------------------------------------

void Destroy(GameObject* object) {
  if (object) SceneManager::Current().QueueDestroy(object);
}

void Destroy(Component* component) {
  if (component) SceneManager::Current().QueueDestroy(component);
}

void DestroyImmediate(GameObject* object) {
  if (object) SceneManager::Current().DestroyNow(object);
}

GameObject* Instantiate(const GameObject* original, GameObject* parent) {
  if (!original || original->IsDestroyed()) {
    Log::Error("Instantiate: the object to clone is null or destroyed");
    return nullptr;
  }
  auto& scenes = SceneManager::Current();
  CloneMap map;
  // References are redirected only once the map is complete, since a component may point at one
  // that is cloned later.
  std::vector<std::pair<Component*, GameObject*>> pending;

  // Build the whole copy inactive, so no hook runs before every handle is remapped.
  GameObject* root = scenes.CreateObject(original->Name() + "(Clone)", nullptr);
  root->SetActive(false);
  struct Job {
    const GameObject* from;
    GameObject* to;
  };
  std::vector<Job> jobs{{original, root}};
  map.Add(original, root);
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    // Copied out of the vector, because push_back below may move its storage.
    auto [from, to] = jobs[i];
    for (const auto& component : from->AllComponents()) {
      if (component->IsDestroyed()) continue;
      auto clone = component->Clone();
      if (!clone) {
        Log::Warning("Instantiate: " + component->TypeName() + " on '" + from->Name() + "' cannot be cloned; skipped");
        continue;
      }
      map.Add(component.get(), clone.get());
      pending.emplace_back(clone.get(), to);
      to->AddComponent(std::move(clone));
    }
    for (GameObject* child : from->Children()) {
      if (child->IsDestroyed()) continue;
      GameObject* childCopy = scenes.CreateObject(child->Name(), to);
      // Sets only the copy's own flag; the inactive root above keeps its effective flag false.
      childCopy->SetActive(child->ActiveSelf());
      map.Add(child, childCopy);
      jobs.push_back({child, childCopy});
    }
  }
  // Described reference fields first, so an OnCloned that reads them sees the copies.
  for (auto& [component, owner] : pending) {
    // A reference to something outside the template is not in the map and stays as it is, so the
    // copy shares that target with the original.
    if (auto description = ComponentDescriptions::Of(*component)) description->Remap(*component, map);
    component->OnCloned(map);
  }
  // Placed while still inactive, so the hooks that the next line may run see the final parent and
  // a complete tree. If the original's own flag is off, the copy stays inactive too.
  root->SetParent(parent);
  root->SetActive(original->ActiveSelf());
  return root;
}

// Given a descendant, this moves its topmost ancestor with everything below it.
void DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  GameObject* root = object;
  while (root->Parent()) root = root->Parent();
  auto& scenes = SceneManager::Current();
  if (root->GetScene() == &scenes.DontDestroyScene()) return;
  std::shared_ptr<GameObject> self = scenes.DetachFromParent(root);
  if (self) scenes.AddRoot(scenes.DontDestroyScene(), std::move(self), -1);
}

GameObject* FindObject(std::string_view nameOrPath) {
  auto& scenes = SceneManager::Current();
  if (nameOrPath.find('/') != std::string_view::npos) {
    while (!nameOrPath.empty() && nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
    auto slash = nameOrPath.find('/');
    std::string_view rootName = nameOrPath.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : nameOrPath.substr(slash + 1);
    for (Scene* scene : scenes.AllScenes())
      for (GameObject* root : scene->RootObjects())
        if (root->Name() == rootName) {
          GameObject* found = root->Find(rest);
          // An inactive match does not end the search; a later root of the same name may still
          // hold an active one.
          if (found && found->ActiveInHierarchy()) return found;
        }
    return nullptr;
  }
  std::vector<GameObject*> stack;
  for (Scene* scene : scenes.AllScenes()) {
    auto roots = scene->RootObjects();
    // Pushed in reverse so that the first root of a scene is popped first. Between scenes the last
    // one pushed comes first, so the kept scene is searched before the loaded ones, unlike in the
    // path search above.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
  }
  while (!stack.empty()) {
    GameObject* object = stack.back();
    stack.pop_back();
    // Skips the subtree as well, since nothing below an inactive object is active.
    if (!object->ActiveInHierarchy()) continue;
    if (object->Name() == nameOrPath) return object;
    auto children = object->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

}  // namespace engine
