#pragma once
// Scene objects: a named tree of objects, each carrying components.
// The scene owns its objects; everything else holds Ref handles.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class Scene;
class SceneManager;

class GameObject : public std::enable_shared_from_this<GameObject> {
 public:
  // Creates an object under `parent`, or as a root of the active scene.
  static GameObject* Create(std::string name, GameObject* parent = nullptr);

  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  // "Root/Child/Leaf"
  std::string Path() const;

  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);
  bool IsDestroyed() const { return _destroyed; }

  Scene* GetScene() const { return _scene; }
  GameObject* Parent() const { return _parent; }
  // Moves the object under `parent` (a root of the active scene when null), at `index` (-1: last).
  bool SetParent(GameObject* parent, int index = -1);
  bool IsChildOf(const GameObject* ancestor) const;
  int ChildCount() const { return static_cast<int>(_children.size()); }
  GameObject* GetChild(int index) const;
  std::vector<GameObject*> Children() const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(-1); }
  // A descendant by relative path "Child/Leaf" (inactive ones included), or null.
  GameObject* Find(std::string_view path) const;
  // First descendant with this name, depth first (inactive ones included), or null.
  GameObject* FindDeep(std::string_view name) const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component));
    return raw;
  }
  // Adds an already-made component (used by the layout loader and cloning).
  Component* AddComponent(std::shared_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (const auto& component : _components)
      if (!component->_destroyQueued)
        if (auto* typed = component->template As<T>()) return typed;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> result;
    for (const auto& component : _components)
      if (!component->_destroyQueued)
        if (auto* typed = component->template As<T>()) result.push_back(typed);
    return result;
  }
  // Calls fn(T*) for each live component that is a T, in order, without collecting them.
  template <class T, class F>
  void ForEachComponent(F&& fn) const {
    for (const auto& component : _components)
      if (!component->_destroyQueued)
        if (auto* typed = component->template As<T>()) fn(typed);
  }
  // As ForEachComponent, with the component beside its T: fn(Component&, T*). An interface's
  // component without a cross cast.
  template <class T, class F>
  void ForEachComponentAs(F&& fn) const {
    for (const auto& component : _components)
      if (!component->_destroyQueued)
        if (auto* typed = component->template As<T>()) fn(*component, typed);
  }
  // Calls fn(Component&) for each live component, in order: one pass that sorts them by kind.
  // fn may add components (RectTransform::Of does); those are visited too.
  template <class F>
  void ForEachLiveComponent(F&& fn) const {
    for (std::size_t i = 0; i < _components.size(); ++i)
      if (Component* component = _components[i].get(); !component->_destroyQueued) fn(*component);
  }
  template <class T>
  T* GetOrAddComponent() {
    if (T* existing = GetComponent<T>()) return existing;
    return AddComponent<T>();
  }
  // This object first, then descendants depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (const auto& child : _children)
      if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> result;
    CollectInChildren<T>(result, includeInactive);
    return result;
  }
  // This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* object = this; object; object = object->_parent)
      if (T* found = object->GetComponent<T>()) return found;
    return nullptr;
  }
  const std::vector<std::shared_ptr<Component>>& AllComponents() const { return _components; }

  // Moves on whenever any object changes parent, place among its siblings or activity in the
  // hierarchy, or gains, queues for destruction or loses a component, so what is cached about an
  // object's ancestors, or a list of the components found in active objects, knows when to look again.
  static uint64_t HierarchyVersion() { return _hierarchyVersion; }

 private:
  friend class SceneManager;
  friend class Scene;
  friend class Component;
  struct Token {};

 public:
  GameObject(Token, std::string name);  // through Create or Instantiate only

 private:
  void Attach(std::shared_ptr<Component> component);
  static void HierarchyChanged() { ++_hierarchyVersion; }
  inline static uint64_t _hierarchyVersion = 1;
  void UpdateActiveInHierarchy(bool parentActive);
  void SetSceneRecursive(Scene* scene);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return;
    ForEachComponent<T>([&out](T* found) { out.push_back(found); });
    for (const auto& child : _children) child->CollectInChildren<T>(out, includeInactive);
  }

  std::string _name;
  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _destroyed = false;
  bool _destroyQueued = false;
  Scene* _scene = nullptr;       // not owning
  GameObject* _parent = nullptr;  // not owning
  std::vector<std::shared_ptr<GameObject>> _children;
  std::vector<std::shared_ptr<Component>> _components;
};

template <class T>
T* Component::GetComponent() const {
  return _gameObject ? _gameObject->GetComponent<T>() : nullptr;
}

// Maps template objects and components to their clones during Instantiate.
class CloneMap {
 public:
  void Add(const void* original, void* clone) { _map[original] = clone; }
  template <class T>
  T* Remap(T* original) const {
    auto it = _map.find(original);
    return it == _map.end() ? original : static_cast<T*>(it->second);
  }
  template <class T>
  Ref<T> Remap(const Ref<T>& original) const {
    return Ref<T>(Remap(original.Get()));
  }

 private:
  std::unordered_map<const void*, void*> _map;
};

// Destruction takes effect at the end of the current frame (of the next one when called between frames).
void Destroy(GameObject* object);
void Destroy(Component* component);
// Destroys at once, in the middle of a frame if need be.
void DestroyImmediate(GameObject* object);
// Deep copy of `original` (components cloned, handles into the copy remapped) under `parent`.
GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr);
// Keeps a root object (and its subtree) alive across single-mode scene loads.
void DontDestroyOnLoad(GameObject* object);
// An active object by name, or by path from a root ("Root/Child"), in any loaded scene.
GameObject* FindObject(std::string_view nameOrPath);

}  // namespace engine
