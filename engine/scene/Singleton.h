/*
 * Gives a type T one shared instance in either of two ways. Singleton<T> owns a plain object
 * behind an atomic pointer and a mutex, and hands its Reset to ResetRegistry. MonoSingleton<T>
 * owns nothing: it keeps a Ref to a component in the scene tree, so a destroyed instance reads as
 * empty and the next Instance() calls Generate, which tries the ways listed in T's attribute
 * through TryWay. PreAwake turns away duplicates before they awaken. Unlike Singleton,
 * MonoSingleton takes no lock.
 */
#pragma once
// Process-wide instances: Singleton<T> for plain classes, MonoSingleton<T> for
// scene components.
//
// A MonoSingleton type states how its instance comes into being with
//   static engine::MonoSingletonAttribute SingletonAttribute() {
//     return {engine::EMonoSingletonType::CreateOnNewObject, false, "", false};
//   }
// (create type, destroy the instance on scene load, resources path, allow set instance).
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"

namespace engine {

template <class T>
class Singleton {
 public:
  // Created on first use with T's default constructor, then Init() runs once; thread-safe.
  // The first creation registers Reset with the ResetRegistry.
  static T& Instance() {
    T* existing = _instance.load(std::memory_order_acquire);
    if (existing) return *existing;
    std::lock_guard lock(Mutex());
    // Another thread may have created it while this one waited for the lock. The mutex already
    // orders the two, so relaxed is enough.
    existing = _instance.load(std::memory_order_relaxed);
    if (!existing) {
      Storage() = std::make_unique<T>();
      existing = Storage().get();
      // Init runs before the pointer is published, so other threads can't see a half-ready object.
      // The mutex is held, so Init must not call Instance() or Reset() of its own type.
      static_cast<Singleton<T>*>(existing)->Init();
      _instance.store(existing, std::memory_order_release);
      // Outlives Reset, so an instance made again doesn't register a second time.
      static bool registered = false;
      if (!registered) {
        registered = true;
        ResetRegistry::Register([] { Reset(); });
      }
    }
    return *existing;
  }
  static bool HasInstance() { return _instance.load(std::memory_order_acquire) != nullptr; }
  static void Reset() {
    // Declared outside the lock's block, so T's destructor runs after the mutex is released.
    // References from Instance() are dead after that.
    std::unique_ptr<T> old;
    {
      std::lock_guard lock(Mutex());
      _instance.store(nullptr, std::memory_order_release);
      old = std::move(Storage());
    }
  }

  virtual ~Singleton() = default;

 protected:
  Singleton() = default;
  virtual void Init() {}

 private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static std::unique_ptr<T>& Storage() {
    static std::unique_ptr<T> storage;
    return storage;
  }
  inline static std::atomic<T*> _instance{nullptr};
};

// "ExitsInScene" keeps the framework's spelling.
enum class EMonoSingletonType { ExitsInScene = 0, LoadedFromResources = 1, CreateOnNewObject = 2 };

struct MonoSingletonAttribute {
  MonoSingletonAttribute(EMonoSingletonType createType, bool destroyOnLoad, std::string resourcesLoadPath,
                         bool allowSetInstance)
      : SingletonCreateTypes{createType},
        DestroyOnLoad(destroyOnLoad),
        ResourcesLoadPath(std::move(resourcesLoadPath)),
        AllowSetInstance(allowSetInstance) {}
  // Ways to try, first to last. The constructor puts in one, and SingletonAttribute() may append
  // more.
  std::vector<EMonoSingletonType> SingletonCreateTypes;
  bool DestroyOnLoad;
  std::string ResourcesLoadPath;
  bool AllowSetInstance;
};

// Where packaged object templates come from ("LoadedFromResources"); the asset layer installs the loader.
class ResourceTemplates {
 public:
  using Loader = std::function<const GameObject*(const std::string& path)>;
  static void SetLoader(Loader loader);
  static const GameObject* Load(const std::string& path);
};

template <class T>
class MonoSingleton : public Behaviour<T> {
 public:
  // The live instance, created as the type's attribute directs when there is none; null when every way failed.
  static T* Instance() {
    if (T* live = _instance.Get()) return live;
    TouchInstance();
    return _instance.Get();
  }
  static bool InstanceExists() { return static_cast<bool>(_instance); }
  static void SetInstance(T* instance) {
    auto attribute = Attribute();
    if (!attribute) return;
    if (!attribute->AllowSetInstance) {
      Log::Error(TypeNameOf<T>() +
                 " is not allowed to set instances.  Please set the allowSetInstace flag to true to enable this feature.");
      return;
    }
    _instance = Ref<T>(instance);
  }
  static void DestroyInstance(bool destroyObject) {
    if (T* live = _instance.Get()) {
      if (destroyObject) {
        Destroy(live->GetGameObject());
      } else {
        Destroy(static_cast<Component*>(live));
      }
    }
    // Destroy only queues, so the handle is cleared here and Instance() can make a successor in
    // the same frame.
    _instance.Reset();
  }
  static void TouchInstance() {
    if (!_instance) Generate();
  }
  void Touch() {}

 protected:
  void PreAwake() override {
    // Generate sets _instance only after the component is made, so a new instance finds it empty
    // and passes. A later duplicate has its whole object queued for destruction, and Activate then
    // stops before Awake.
    T* live = _instance.Get();
    if (live && live != static_cast<T*>(this)) Destroy(this->GetGameObject());
  }

 private:
  static std::optional<MonoSingletonAttribute> Attribute() {
    if constexpr (requires { T::SingletonAttribute(); }) {
      return T::SingletonAttribute();
    } else {
      Log::Error("Cannot find MonoSingleton attribute on " + TypeNameOf<T>());
      return std::nullopt;
    }
  }

  static void Generate() {
    auto attribute = Attribute();
    if (!attribute) return;
    const std::string type = TypeNameOf<T>();
    const auto& ways = attribute->SingletonCreateTypes;
    for (std::size_t i = 0; i < ways.size(); ++i) {
      bool last = i + 1 == ways.size();
      // The first success ends the loop. With {ExitsInScene, CreateOnNewObject}, a failed search
      // is silent and only a failed creation is logged, since last is true for that way alone.
      T* made = TryWay(ways[i], *attribute, type, last);
      if (!made) continue;
      if (!attribute->DestroyOnLoad) DontDestroyOnLoad(made->GetGameObject());
      _instance = Ref<T>(made);
      return;
    }
  }

  static T* TryWay(EMonoSingletonType way, const MonoSingletonAttribute& attribute, const std::string& type, bool last) {
    auto fail = [&](const std::string& message) -> T* {
      if (last) Log::Error(message);
      return nullptr;
    };
    switch (way) {
      case EMonoSingletonType::ExitsInScene: {
        // Searches active objects only, so an instance on a hidden object isn't found.
        T* found = SceneManager::Current().FindObjectOfType<T>();
        return found ? found : fail("Cannot find an object with a " + type + " .  Please add one to the scene.");
      }
      case EMonoSingletonType::LoadedFromResources: {
        if (attribute.ResourcesLoadPath.empty())
          return fail("The resources path of " + type + " is empty, which is not a valid packaged-resource location.");
        const GameObject* original = ResourceTemplates::Load(attribute.ResourcesLoadPath);
        if (!original)
          return fail("Cannot find a template for " + type + " at the resources path '" + attribute.ResourcesLoadPath + "'.");
        GameObject* copy = Instantiate(original);
        if (!copy) return fail("Failed to instantiate the template '" + original->Name() + "'.");
        copy->SetName("(Singleton)" + type);
        // Inactive objects count here, since a template may be stored inactive.
        T* component = copy->GetComponentInChildren<T>(true);
        if (!component) {
          // The copy is of no use without a T, so it isn't left behind in the scene.
          Destroy(copy);
          return fail("The template at '" + attribute.ResourcesLoadPath + "' has no " + type + ".");
        }
        return component;
      }
      case EMonoSingletonType::CreateOnNewObject: {
        // Without a parent the object becomes a root of the active scene; DestroyOnLoad decides in
        // Generate whether it outlives that scene.
        GameObject* object = GameObject::Create("(Singleton)" + type);
        if (!object) return fail("Failed to create a new object for " + type + ".");
        T* component = object->AddComponent<T>();
        if (!component) {
          Destroy(object);
          return fail("Failed to add " + type + " to its new object.");
        }
        return component;
      }
    }
    return nullptr;
  }

  inline static Ref<T> _instance;
};

}  // namespace engine
