/*
 * Owns the scenes and drives the component lifecycle, from PreAwake, Awake and OnEnable through
 * one Start and the per-frame updates to OnDisable and OnDestroy. Registered components sit in
 * _registry in creation order, and those that get updates also sit in _running; each component
 * stores its index in both, so leaving a list only nulls a slot and a walk in progress keeps its
 * positions. Starts and deferred destroys wait in queues of weak pointers until RunStarts and
 * ProcessDestroys drain them. Hooks may change the tree while they run, so the flags are set and
 * the lists copied or re-read around them.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <exception>

#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"

namespace engine {
namespace {

// Built on first use, so an initializer can be added during static initialization of another
// source file, whatever the order.
std::vector<std::function<void()>>& RuntimeInitializers() {
  static std::vector<std::function<void()>> initializers;
  return initializers;
}

// Lifecycle hooks never take the frame loop down: a failing hook is logged, as a phone engine does.
template <class F>
void SafeHook(Component* component, const char* hook, F&& fn) {
  // Callers set the awoken, enabled and started flags before they call, so a hook that throws
  // counts as run: a failed Awake is not repeated, and OnEnable still follows it.
  try {
    fn();
  } catch (const std::exception& e) {
    Log::Error(component->TypeName() + "." + hook + " failed: " + e.what());
  } catch (...) {
    Log::Error(component->TypeName() + "." + hook + " failed with an unknown exception");
  }
}

}  // namespace

// A snapshot, so the caller may change the roots while walking it. Objects only queued for
// destruction are still included.
std::vector<GameObject*> Scene::RootObjects() const {
  std::vector<GameObject*> result;
  result.reserve(_roots.size());
  for (const auto& root : _roots)
    if (!root->IsDestroyed()) result.push_back(root.get());
  return result;
}

// There is an active scene from the start, so objects can be created before any load. The first
// scene is the one that both unload paths skip.
SceneManager::SceneManager(Engine& engine) : _engine(engine) {
  _scenes.push_back(std::make_unique<Scene>("DontDestroyOnLoad"));
  _dontDestroy = _scenes.back().get();
  _scenes.push_back(std::make_unique<Scene>("Untitled"));
  _active = _scenes.back().get();
}

SceneManager::~SceneManager() { Shutdown(); }

void SceneManager::Shutdown() {
  for (auto& scene : _scenes) DestroySceneObjects(*scene);
  // Takes care of what the hooks queued while the scenes were being emptied.
  ProcessDestroys();
}

SceneManager& SceneManager::Current() { return Engine::Current().Scenes(); }

std::vector<Scene*> SceneManager::LoadedScenes() const {
  std::vector<Scene*> result;
  for (const auto& scene : _scenes)
    if (scene.get() != _dontDestroy) result.push_back(scene.get());
  return result;
}

// The kept scene comes last; searches that go through this list depend on the order.
std::vector<Scene*> SceneManager::AllScenes() const {
  auto result = LoadedScenes();
  result.push_back(_dontDestroy);
  return result;
}

Scene* SceneManager::FindScene(std::string_view name) const {
  for (const auto& scene : _scenes)
    if (scene->Name() == name) return scene.get();
  return nullptr;
}

// Registering a key again replaces its builder.
void SceneManager::RegisterScene(std::string key, SceneBuilder builder) { _builders[std::move(key)] = std::move(builder); }

bool SceneManager::HasScene(const std::string& key) const { return _builders.count(key) > 0; }

bool SceneManager::LoadScene(const std::string& key, LoadSceneMode mode) {
  // Looked up before anything is unloaded, so an unknown key leaves the current scenes as they
  // are.
  auto it = _builders.find(key);
  if (it == _builders.end()) {
    Log::Error("Scene '" + key + "' couldn't be loaded because it is not registered");
    return false;
  }
  if (mode == LoadSceneMode::Single) UnloadAllExcept(nullptr);
  _scenes.push_back(std::make_unique<Scene>(key));
  Scene& scene = *_scenes.back();
  // Active before the builder runs, so that objects it creates without a parent become roots of
  // this scene.
  _active = &scene;
  auto builder = it->second;  // the builder may register scenes itself
  try {
    builder(scene);
  } catch (const std::exception& e) {
    // The scene stays loaded with whatever was built so far; the listeners still run and the
    // result is still true.
    Log::Error("Scene '" + key + "' failed to build: " + e.what());
  }
  // A copy, since a listener may add or remove listeners. One removed during this loop is still
  // called this time.
  auto listeners = _loadedListeners;
  for (auto& [id, listener] : listeners) listener(scene);
  if (!_ranInitializers) {
    // Set first, so an initializer that loads a scene does not start the initializers again.
    _ranInitializers = true;
    for (auto& initializer : RuntimeInitializers()) initializer();
  }
  return true;
}

// The key is taken by value because the coroutine outlives the caller's statement. Only the start
// is deferred: the load itself runs in one go.
Task<bool> SceneManager::LoadSceneAsync(std::string key, LoadSceneMode mode) {
  co_await NextFrame();
  co_return LoadScene(key, mode);
}

bool SceneManager::UnloadScene(const std::string& name) {
  for (auto it = _scenes.begin(); it != _scenes.end(); ++it) {
    Scene* scene = it->get();
    if (scene == _dontDestroy || scene->Name() != name) continue;
    // Before the erase, so that OnDisable and OnDestroy hooks still find the objects' scene in
    // place.
    DestroySceneObjects(*scene);
    scene->_loaded = false;
    _scenes.erase(it);
    if (_active == scene) {
      auto loaded = LoadedScenes();
      // Keeps an active scene available after the last one is unloaded.
      if (loaded.empty()) {
        _scenes.push_back(std::make_unique<Scene>("Untitled"));
        loaded.push_back(_scenes.back().get());
      }
      _active = loaded.front();
    }
    return true;
  }
  return false;
}

void SceneManager::UnloadAllExcept(const Scene* keep) {
  for (auto& scene : _scenes)
    if (scene.get() != _dontDestroy && scene.get() != keep) DestroySceneObjects(*scene);
  std::erase_if(_scenes, [&](const std::unique_ptr<Scene>& scene) {
    return scene.get() != _dontDestroy && scene.get() != keep;
  });
  // The caller must set a new active scene before anything creates a root; LoadScene does so right
  // after this returns.
  _active = nullptr;
}

void SceneManager::DestroySceneObjects(Scene& scene) {
  // A copy, because each DestroyNow takes its root out of the scene's own list.
  auto roots = scene._roots;
  for (auto& root : roots) DestroyNow(root.get());
  scene._roots.clear();
}

int SceneManager::AddSceneLoadedListener(std::function<void(Scene&)> listener) {
  // Ids are not reused, so removing one twice does nothing.
  int id = _nextListenerId++;
  _loadedListeners.emplace_back(id, std::move(listener));
  return id;
}

void SceneManager::RemoveSceneLoadedListener(int id) {
  std::erase_if(_loadedListeners, [id](const auto& entry) { return entry.first == id; });
}

void SceneManager::AddRuntimeInitializer(std::function<void()> initializer) {
  RuntimeInitializers().push_back(std::move(initializer));
}

GameObject* SceneManager::CreateObject(std::string name, GameObject* parent) {
  auto object = std::make_shared<GameObject>(GameObject::Token{}, std::move(name));
  GameObject* raw = object.get();
  GameObject::HierarchyChanged();
  // A destroyed parent counts as none, and the object becomes a root of the active scene.
  if (parent && !parent->IsDestroyed()) {
    raw->_parent = parent;
    raw->_scene = parent->_scene;
    // Set directly: a new object has no components or children, so there are no hooks to run.
    raw->_activeInHierarchy = parent->_activeInHierarchy;
    if (parent->_children.empty()) parent->_children.reserve(4);  // a parent seldom has one child alone
    parent->_children.push_back(std::move(object));
  } else {
    AddRoot(ActiveScene(), std::move(object), -1);
    raw->_activeInHierarchy = true;
  }
  return raw;
}

// Sets the scene for the whole subtree but leaves the parent link, activity and hierarchy version
// to the callers.
void SceneManager::AddRoot(Scene& scene, std::shared_ptr<GameObject> object, int index) {
  object->SetSceneRecursive(&scene);
  auto& roots = scene._roots;
  std::size_t at = (index < 0 || static_cast<std::size_t>(index) > roots.size()) ? roots.size()
                                                                                 : static_cast<std::size_t>(index);
  roots.insert(roots.begin() + static_cast<std::ptrdiff_t>(at), std::move(object));
}

// Hands ownership to the caller, who must keep the result until the object is placed again. The
// object's scene pointer and activity stay as they were.
std::shared_ptr<GameObject> SceneManager::DetachFromParent(GameObject* object) {
  // The object's own child list only stands for "in no list", as the reference must bind to
  // something; the next check turns it into null.
  auto& container = object->_parent ? object->_parent->_children
                                    : (object->_scene ? object->_scene->_roots : object->_children);
  if (&container == &object->_children) return nullptr;
  auto it = std::find_if(container.begin(), container.end(), [object](const auto& o) { return o.get() == object; });
  if (it == container.end()) return nullptr;
  std::shared_ptr<GameObject> self = std::move(*it);
  container.erase(it);
  object->_parent = nullptr;
  GameObject::HierarchyChanged();
  return self;
}

void SceneManager::Register(Component* component) {
  // Indexes grow in order of creation, and PrepareRunning sorts by them, so this decides the
  // update order.
  component->_registryIndex = _registry.size();
  _registry.push_back(component);
  ++_liveComponents;
}

void SceneManager::Unregister(Component* component) {
  StopRunning(component);
  // The slot must still hold this component, so a second call, or one for a component never
  // registered, leaves the live count alone.
  if (component->_registryIndex < _registry.size() && _registry[component->_registryIndex] == component) {
    _registry[component->_registryIndex] = nullptr;
    --_liveComponents;
  }
  component->_registryIndex = static_cast<std::size_t>(-1);
}

void SceneManager::Activate(Component* component) {
  if (component->_destroyed) return;
  GameObject* owner = component->_gameObject;
  if (!component->_awoken) {
    // Set before the hooks, so one that switches the object off and on again cannot run Awake
    // twice.
    component->_awoken = true;
    SafeHook(component, "PreAwake", [&] { component->PreAwake(); });
    // A component that destroys itself in PreAwake gets no Awake, OnEnable or Start, but OnDestroy
    // still runs because it counts as awoken.
    if (component->_destroyQueued || owner->_destroyQueued) return;
    SafeHook(component, "Awake", [&] { component->Awake(); });
    // Awake may have switched the object off; the next activation then carries on from OnEnable.
    if (component->_destroyed || !owner->_activeInHierarchy) return;
  }
  if (component->_enabled && !component->_enabledCalled) {
    // Pairs each OnEnable with one OnDisable, however often Activate is called in between.
    component->_enabledCalled = true;
    SafeHook(component, "OnEnable", [&] { component->OnEnable(); });
  }
  if (!component->_started) {
    // May queue a component twice or while it is disabled; RunStarts checks again and drops such
    // entries.
    _pendingStart.push_back(component->weak_from_this());
  } else {
    StartRunning(component);
  }
}

void SceneManager::Deactivate(Component* component) {
  // First, so a component switched off by another one in the middle of an update walk is not
  // updated later in that walk.
  StopRunning(component);
  if (component->_enabledCalled) {
    component->_enabledCalled = false;
    SafeHook(component, "OnDisable", [&] { component->OnDisable(); });
  }
  // After OnDisable, so routines started by that hook are stopped too.
  _engine.GetScheduler().StopAll(component);
}

void SceneManager::QueueDestroy(GameObject* object) {
  if (object->_destroyQueued || object->_destroyed) return;
  object->_destroyQueued = true;
  // Weak, so an object destroyed earlier by DestroyNow is passed over when the queue is drained.
  _destroyObjects.push_back(object->weak_from_this());
}

void SceneManager::QueueDestroy(Component* component) {
  if (component->_destroyQueued || component->_destroyed) return;
  component->_destroyQueued = true;
  GameObject::HierarchyChanged();
  _destroyComponents.push_back(component->weak_from_this());
}

void SceneManager::DestroyNow(Component* component) {
  if (component->_destroyed) return;
  // The owner's list may hold the last other reference, and it is erased below while the component
  // is still in use.
  std::shared_ptr<Component> keep = component->shared_from_this();
  component->_destroyQueued = true;
  GameObject::HierarchyChanged();
  Deactivate(component);
  if (component->_awoken) SafeHook(component, "OnDestroy", [&] { component->OnDestroy(); });
  // Only after OnDestroy, so handles to the component still resolve inside that hook, and before
  // Cancel, so whatever the cancellation wakes sees it as destroyed.
  component->_destroyed = true;
  if (component->_destroySource) component->_destroySource->Cancel();
  // Catches routines started since Deactivate, by OnDestroy or by the cancellation.
  _engine.GetScheduler().StopAll(component);
  Unregister(component);
  if (GameObject* owner = component->_gameObject) {
    auto& list = owner->_components;
    std::erase_if(list, [component](const auto& c) { return c.get() == component; });
  }
}

void SceneManager::DestroyNow(GameObject* object) {
  if (object->_destroyed) return;
  std::shared_ptr<GameObject> keep = object->shared_from_this();
  object->_destroyQueued = true;
  // In place, without copies: each child and component leaves its list as it goes, so the next
  // one moves up to the same index. One that stays (its hooks kept it) is stepped over. Whatever a
  // hook adds meanwhile goes the same way.
  for (std::size_t i = 0; i < object->_children.size();) {
    GameObject* child = object->_children[i].get();
    DestroyNow(child);
    // With A, B, C, destroying A leaves B at index 0, so the index stays; it moves on only when
    // the same child is still there.
    if (i < object->_children.size() && object->_children[i].get() == child) ++i;
  }
  for (std::size_t i = 0; i < object->_components.size();) {
    Component* component = object->_components[i].get();
    DestroyNow(component);
    if (i < object->_components.size() && object->_components[i].get() == component) ++i;
  }
  // Children and components go first, so their hooks still find this object in the tree and not
  // yet marked as destroyed.
  object->_destroyed = true;
  object->_activeInHierarchy = false;
  DetachFromParent(object);
  object->_components.clear();
}

void SceneManager::ProcessDestroys() {
  // Hooks may queue more destroys, so this repeats until both queues are empty. Each round works
  // on a queue moved to a local, which leaves the member free for new entries.
  while (!_destroyObjects.empty() || !_destroyComponents.empty()) {
    auto components = std::move(_destroyComponents);
    _destroyComponents.clear();
    for (auto& weak : components)
      if (auto component = weak.lock()) DestroyNow(component.get());
    auto objects = std::move(_destroyObjects);
    _destroyObjects.clear();
    for (auto& weak : objects)
      if (auto object = weak.lock()) DestroyNow(object.get());
  }
  // Compacts only when gaps are many: with 10 live components at 75 slots, with 100 at 201.
  // Erasing keeps the order, so only the stored indexes need renewing.
  if (_registry.size() > _liveComponents + 64 && _registry.size() > 2 * _liveComponents) {
    std::erase(_registry, nullptr);
    for (std::size_t i = 0; i < _registry.size(); ++i) _registry[i]->_registryIndex = i;
  }
}

void SceneManager::RunStarts() {
  if (_pendingStart.empty()) return;
  std::vector<std::weak_ptr<Component>> pending;
  // The two swaps give _pendingStart the empty spare buffer and this call the queued entries, so
  // the two buffers are reused from call to call. Components queued by a Start hook wait for the
  // next call.
  pending.swap(_spareStarts);
  pending.swap(_pendingStart);
  for (auto& weak : pending) {
    auto component = weak.lock();
    // An entry that fails here is dropped, not kept for later.
    if (!component || component->_started || !component->IsActiveAndEnabled()) continue;
    component->_started = true;
    SafeHook(component.get(), "Start", [&] { component->Start(); });
    // StartRunning checks the state again, since Start may have disabled or destroyed the
    // component.
    StartRunning(component.get());
  }
  pending.clear();
  _spareStarts.swap(pending);
}

void SceneManager::StartRunning(Component* component) {
  constexpr auto kNone = static_cast<std::size_t>(-1);
  if (component->_runningIndex != kNone || !component->_started || !component->_enabled || component->_destroyed ||
      !component->_gameObject || !component->_gameObject->_activeInHierarchy)
    return;
  // Gaps hide the last member; the largest index appended tells whether order still holds.
  if (!_running.empty() && _runningMaxIndex > component->_registryIndex) _runningSorted = false;
  // May be higher than any present member once some have left or the registry was compacted. That
  // costs at most a needless sort and never hides a needed one.
  _runningMaxIndex = std::max(_runningMaxIndex, component->_registryIndex);
  component->_runningIndex = _running.size();
  _running.push_back(component);
}

void SceneManager::StopRunning(Component* component) {
  constexpr auto kNone = static_cast<std::size_t>(-1);
  if (component->_runningIndex == kNone) return;
  if (component->_runningIndex < _running.size() && _running[component->_runningIndex] == component) {
    // Nulled, not erased, so a walk in progress neither skips nor repeats a neighbour.
    _running[component->_runningIndex] = nullptr;
    ++_runningGaps;
  }
  component->_runningIndex = kNone;
}

// Between walks only: closes the gaps and restores creation order after out-of-order joins.
void SceneManager::PrepareRunning() {
  if (_runningGaps == 0 && _runningSorted) return;
  std::erase(_running, nullptr);
  // If components with indexes 2, 9 and 7 joined in that order, they end up as 2, 7, 9.
  if (!_runningSorted) {
    std::sort(_running.begin(), _running.end(),
              [](const Component* a, const Component* b) { return a->_registryIndex < b->_registryIndex; });
  }
  for (std::size_t i = 0; i < _running.size(); ++i) _running[i]->_runningIndex = i;
  _runningMaxIndex = _running.empty() ? 0 : _running.back()->_registryIndex;
  _runningGaps = 0;
  _runningSorted = true;
}

void SceneManager::RunUpdates() {
  PrepareRunning();
  // Components that join during the walk are appended past `count` and first update next frame.
  const std::size_t count = _running.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Read from the list at each step: a hook may null later slots, and appending may move the
    // storage.
    Component* component = _running[i];
    if (!component) continue;
    SafeHook(component, "Update", [&] { component->Update(); });
  }
}

void SceneManager::RunLateUpdates() {
  // Prepares again, so a component that joined during RunUpdates takes part here even before its
  // first Update.
  PrepareRunning();
  const std::size_t count = _running.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* component = _running[i];
    if (!component) continue;
    SafeHook(component, "LateUpdate", [&] { component->LateUpdate(); });
  }
}

template <class F>
void SceneManager::ForEachLive(F&& fn) {
  // Walks the registry, not _running, so disabled or not yet started components are reached too if
  // they are awoken on an active object. Those added by a hook during the walk are left out.
  std::size_t count = _registry.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* component = _registry[i];
    if (!component || component->_destroyed || !component->_awoken || !component->_gameObject->_activeInHierarchy)
      continue;
    fn(component);
  }
}

void SceneManager::BroadcastPause(bool paused) {
  ForEachLive([&](Component* c) { SafeHook(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); }); });
}

void SceneManager::BroadcastFocus(bool focused) {
  ForEachLive([&](Component* c) { SafeHook(c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); }); });
}

// Only tells the components; destroying them is left to Shutdown.
void SceneManager::BroadcastQuit() {
  ForEachLive([&](Component* c) { SafeHook(c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); }); });
}

}  // namespace engine
