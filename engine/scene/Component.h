#pragma once
// Components: behaviour attached to a scene object, with the lifecycle hooks the
// engine calls (awake, start, update, late update, enable, disable, destroy, and
// the application pause, focus and quit hooks).
//
// Derive from engine::Behaviour<MyType> (not Component directly) so the engine can
// clone the component when a template object is instantiated.
#include <atomic>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <string>
#include <vector>

#include "engine/core/Cancellation.h"
#include "engine/core/Routine.h"
#include "engine/scene/Ref.h"

namespace engine {

class GameObject;
class SceneManager;
class CloneMap;

namespace detail {
// One address per type, to key the cast memo without comparing type names.
template <class T>
inline const char kTypeKey = 0;

// Per dynamic component type: where each type it was asked for sits inside it (found once with
// dynamic_cast; the layout of one dynamic type never changes). Appends lock; reads do not.
struct CastMemo {
  static constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
  static constexpr int kCapacity = 48;
  struct Entry {
    const void* key;
    std::ptrdiff_t offset;
  };
  Entry entries[kCapacity];
  std::atomic<int> count{0};

  static CastMemo& For(const std::type_info& dynamicType);
  void Add(const void* key, std::ptrdiff_t offset);
};
}  // namespace detail

class Component : public std::enable_shared_from_this<Component> {
 public:
  Component() = default;
  virtual ~Component();
  Component& operator=(const Component&) = delete;

  GameObject* GetGameObject() const { return _gameObject; }
  const std::string& Name() const;

  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool IsDestroyed() const { return _destroyed; }

  template <class T>
  T* GetComponent() const;

  // This component as a T (a base or an interface of its class), or null; dynamic_cast without its cost.
  template <class T>
  T* As() {
    if (!_casts) _casts = &detail::CastMemo::For(typeid(*this));
    const void* key = &detail::kTypeKey<T>;
    const int n = _casts->count.load(std::memory_order_acquire);
    for (int i = 0; i < n; ++i) {
      const auto& entry = _casts->entries[i];
      if (entry.key != key) continue;
      if (entry.offset == detail::CastMemo::kNotA) return nullptr;
      return reinterpret_cast<T*>(reinterpret_cast<char*>(this) + entry.offset);
    }
    T* typed = dynamic_cast<T*>(this);
    _casts->Add(key, typed ? reinterpret_cast<char*>(typed) - reinterpret_cast<char*>(this) : detail::CastMemo::kNotA);
    return typed;
  }

  // Routines hosted by this component stop when it is deactivated or destroyed.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();
  // Canceled when this component is destroyed.
  CancellationToken DestroyCancellationToken();

  // The class name without namespace, for log lines.
  virtual std::string TypeName() const;
  virtual std::shared_ptr<Component> Clone() const { return nullptr; }
  // After cloning, once the described reference fields point at the copies: state no field
  // describes (caches, handles kept in containers) is fixed here.
  virtual void OnCloned(const CloneMap& map) {}

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationFocus(bool focused) {}
  virtual void OnApplicationQuit() {}

 protected:
  // Copies the user state of a template; lifecycle state starts afresh.
  Component(const Component& other) : std::enable_shared_from_this<Component>(), _enabled(other._enabled) {}
  // Runs before Awake; base classes of the framework use it (a duplicate singleton destroys itself here).
  virtual void PreAwake() {}

 private:
  friend class GameObject;
  friend class SceneManager;

  GameObject* _gameObject = nullptr;  // owner; not owning
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _enabledCalled = false;  // OnEnable ran without a matching OnDisable
  bool _destroyed = false;
  bool _destroyQueued = false;
  std::size_t _registryIndex = static_cast<std::size_t>(-1);
  std::size_t _runningIndex = static_cast<std::size_t>(-1);
  std::unique_ptr<CancellationTokenSource> _destroySource;
  detail::CastMemo* _casts = nullptr;  // of this component's dynamic type
};

// Base for concrete components: gives them Clone() through their copy constructor.
template <class Derived, class Base = Component>
class Behaviour : public Base {
 public:
  using Base::Base;
  // Keeps other Clone overloads of a base visible (an interface of the derived class may have one).
  using Base::Clone;
  std::shared_ptr<Component> Clone() const override {
    if constexpr (std::is_copy_constructible_v<Derived>) {
      return std::make_shared<Derived>(static_cast<const Derived&>(*this));
    } else {
      return nullptr;
    }
  }
};

std::string Demangle(const char* mangled);
template <class T>
std::string TypeNameOf() {
  return Demangle(typeid(T).name());
}

}  // namespace engine
