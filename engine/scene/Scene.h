#pragma once
// Scenes and the scene manager: loaded scenes, the active scene, the scene that
// survives loads, the component registry that the frame loop walks, and the
// end-of-frame destroy queue.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Task.h"
#include "engine/scene/GameObject.h"

namespace engine {

class Engine;

class Scene {
 public:
  explicit Scene(std::string name) : _name(std::move(name)) {}
  const std::string& Name() const { return _name; }
  std::vector<GameObject*> RootObjects() const;
  int RootCount() const { return static_cast<int>(_roots.size()); }
  bool IsLoaded() const { return _loaded; }

 private:
  friend class SceneManager;
  friend class GameObject;
  std::string _name;
  bool _loaded = true;
  std::vector<std::shared_ptr<GameObject>> _roots;
};

enum class LoadSceneMode { Single, Additive };

class SceneManager {
 public:
  using SceneBuilder = std::function<void(Scene&)>;

  explicit SceneManager(Engine& engine);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  static SceneManager& Current();
  // Destroys every object of every scene, with their destroy hooks (engine shutdown).
  void Shutdown();

  Scene& ActiveScene() { return *_active; }
  Scene& DontDestroyScene() { return *_dontDestroy; }
  // Loaded scenes, the one that survives loads excluded.
  std::vector<Scene*> LoadedScenes() const;
  // Loaded scenes and the one that survives loads (last).
  std::vector<Scene*> AllScenes() const;
  Scene* FindScene(std::string_view name) const;

  // Scenes are built by key; the asset catalogue registers the packaged ones.
  void RegisterScene(std::string key, SceneBuilder builder);
  bool HasScene(const std::string& key) const;
  // Builds the scene now. Single mode unloads every other scene except the one that survives loads.
  bool LoadScene(const std::string& key, LoadSceneMode mode = LoadSceneMode::Single);
  // Completes on a later frame, as a phone engine's asynchronous load does; the result tells success.
  Task<bool> LoadSceneAsync(std::string key, LoadSceneMode mode = LoadSceneMode::Single);
  bool UnloadScene(const std::string& name);
  int AddSceneLoadedListener(std::function<void(Scene&)> listener);
  void RemoveSceneLoadedListener(int id);
  // Process-wide: runs once per engine, right after its first scene load.
  static void AddRuntimeInitializer(std::function<void()> initializer);

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Scene* scene : AllScenes())
      for (GameObject* root : scene->RootObjects())
        if (T* found = root->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> result;
    for (Scene* scene : AllScenes())
      for (GameObject* root : scene->RootObjects()) root->CollectInChildren<T>(result, includeInactive);
    return result;
  }

  // Frame loop entry points.
  void RunStarts();
  void RunUpdates();
  void RunLateUpdates();
  void ProcessDestroys();
  void BroadcastPause(bool paused);
  void BroadcastFocus(bool focused);
  void BroadcastQuit();
  std::size_t ComponentCount() const { return _liveComponents; }

  // Internal: used by GameObject and Component.
  GameObject* CreateObject(std::string name, GameObject* parent);
  void Register(Component* component);
  void Unregister(Component* component);
  void QueueDestroy(GameObject* object);
  void QueueDestroy(Component* component);
  void DestroyNow(GameObject* object);
  void DestroyNow(Component* component);
  void Activate(Component* component);
  void Deactivate(Component* component);
  // Joins or leaves the update lists; joining is a no-op unless it is started, enabled and active.
  void StartRunning(Component* component);
  void StopRunning(Component* component);
  void AddRoot(Scene& scene, std::shared_ptr<GameObject> object, int index);
  std::shared_ptr<GameObject> DetachFromParent(GameObject* object);

 private:
  void UnloadAllExcept(const Scene* keep);
  void DestroySceneObjects(Scene& scene);
  template <class F>
  void ForEachLive(F&& fn);
  void PrepareRunning();

  Engine& _engine;
  std::vector<std::unique_ptr<Scene>> _scenes;
  Scene* _active = nullptr;
  Scene* _dontDestroy = nullptr;
  std::unordered_map<std::string, SceneBuilder> _builders;
  std::vector<std::pair<int, std::function<void(Scene&)>>> _loadedListeners;
  int _nextListenerId = 1;
  bool _ranInitializers = false;

  std::vector<Component*> _registry;  // walk order of the frame loop; null slots are compacted at end of frame
  std::size_t _liveComponents = 0;
  // Started, enabled and active components, which Update and LateUpdate visit in creation order:
  // inactive objects (hidden screens) cost nothing per frame. Leaving nulls a slot; joining appends.
  std::vector<Component*> _running;
  bool _runningSorted = true;
  std::size_t _runningMaxIndex = 0;  // largest registry index appended since the last ordering
  std::size_t _runningGaps = 0;
  std::vector<std::weak_ptr<Component>> _pendingStart;
  std::vector<std::weak_ptr<Component>> _spareStarts;  // the last batch's buffer, so the next one does not regrow
  std::vector<std::weak_ptr<GameObject>> _destroyObjects;
  std::vector<std::weak_ptr<Component>> _destroyComponents;
};

}  // namespace engine
