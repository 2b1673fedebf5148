/*
 * Implements the behaviour components share: switching on and off, starting and stopping
 * coroutines, and a cancellation token tied to destruction. Enabling and disabling go through the
 * current SceneManager, while coroutines go to the engine's scheduler with the component as their
 * owner. It also keeps one cast memo per dynamic type, shared by all threads under a single mutex.
 */
#include "engine/scene/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

// For "engine::Box<ui::Item>" the search starts at the '<' (11) and finds the "::" at 6, giving
// "Box<ui::Item>"; without that bound it would cut inside the arguments.
std::string Demangle(const char* mangled) {
  int status = 0;
  char* text = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string full = (status == 0 && text) ? text : mangled;
  std::free(text);
  // Keep the class name only: drop template arguments' scope and namespaces.
  auto angle = full.find('<');
  auto scope = full.rfind("::", angle == std::string::npos ? std::string::npos : angle);
  return scope == std::string::npos ? full : full.substr(scope + 2);
}

namespace detail {
namespace {
std::mutex& CastMemoMutex() {
  static std::mutex mutex;
  return mutex;
}
}  // namespace

CastMemo& CastMemo::For(const std::type_info& dynamicType) {
  // Every new component asks once: a thread's last few types answer without the lock and the
  // name hash. A type with two type_info objects just misses here and is found by name below.
  constexpr std::size_t kRecent = 8;
  thread_local std::pair<const std::type_info*, CastMemo*> recent[kRecent]{};
  thread_local std::size_t next = 0;
  for (const auto& [type, memo] : recent)
    if (type == &dynamicType) return *memo;
  static std::unordered_map<std::type_index, std::unique_ptr<CastMemo>> memos;
  std::lock_guard lock(CastMemoMutex());
  auto& memo = memos[std::type_index(dynamicType)];
  // Held by pointer, so the addresses kept in each thread's recent list survive a rehash of the
  // map.
  if (!memo) memo = std::make_unique<CastMemo>();
  recent[next++ % kRecent] = {&dynamicType, memo.get()};
  return *memo;
}

void CastMemo::Add(const void* key, std::ptrdiff_t offset) {
  std::lock_guard lock(CastMemoMutex());
  const int n = count.load(std::memory_order_relaxed);
  for (int i = 0; i < n; ++i)
    if (entries[i].key == key) return;
  if (n == kCapacity) return;  // a class asked for that many types keeps using dynamic_cast
  entries[n] = {key, offset};
  // Published after the entry is written: a reader that acquires this count finds every entry
  // below it complete.
  count.store(n + 1, std::memory_order_release);
}
}  // namespace detail

// Name() returns a reference, so the empty name must outlive the call.
static const std::string kNoName;

Component::~Component() = default;

const std::string& Component::Name() const { return _gameObject ? _gameObject->Name() : kNoName; }

bool Component::IsActiveAndEnabled() const {
  return _enabled && !_destroyed && _gameObject && _gameObject->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  // The flag is already stored, but an object not yet awake or inactive gets no callbacks here.
  if (_destroyed || !_awoken || !_gameObject || !_gameObject->ActiveInHierarchy()) return;
  auto& scenes = SceneManager::Current();
  if (enabled) {
    scenes.Activate(this);
  } else {
    scenes.StopRunning(this);
  }
  if (!enabled && _enabledCalled) {
    // Cleared before the call, so an OnDisable that toggles the component again cannot re-enter
    // itself through this flag.
    _enabledCalled = false;
    try {
      OnDisable();
    } catch (const std::exception& e) {
      Log::Error(TypeName() + ".OnDisable failed: " + e.what());
    }
  }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  // The enabled flag is not consulted: a disabled component on an active object can still start
  // coroutines.
  if (_destroyed || !_gameObject || !_gameObject->ActiveInHierarchy()) {
    Log::Error("Coroutine couldn't be started because the game object '" + Name() + "' is inactive");
    return {};
  }
  return Engine::Current().GetScheduler().Start(std::move(routine), this);
}

void Component::StopCoroutine(RoutineHandle handle) { Engine::Current().GetScheduler().Stop(handle); }

void Component::StopAllCoroutines() { Engine::Current().GetScheduler().StopAll(this); }

CancellationToken Component::DestroyCancellationToken() {
  if (!_destroySource) {
    _destroySource = std::make_unique<CancellationTokenSource>();
    // A token first requested after destruction arrives already cancelled.
    if (_destroyed) _destroySource->Cancel();
  }
  return _destroySource->Token();
}

std::string Component::TypeName() const { return Demangle(typeid(*this).name()); }

}  // namespace engine
