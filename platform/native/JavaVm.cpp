/*
 * Keeps one process-wide registry of Java classes and a per-thread attached flag. The first lookup
 * or registration runs the libraries' own registrations through EnsureLoaded. Lookups share the
 * registry mutex, while registration and reset take it alone and raise the generation number, so a
 * holder of an older number can tell that the classes changed. Where both mutexes are held,
 * loadMutex is taken first.
 */
#include "platform/native/JavaVm.h"

#include <atomic>
#include <map>
#include <string_view>
#include <unordered_map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>

#include "engine/core/ResetRegistry.h"
#include "platform/native/JavaClassBuilder.h"
#include "platform/native/JavaLibraries.h"

namespace platform::native {
namespace detail {
std::atomic<int64_t> gLiveHandles{0};
std::atomic<uint64_t> gRegistryGeneration{1};
}  // namespace detail

namespace {

// Static initialisation runs on the main thread.
const std::thread::id kMainThread = std::this_thread::get_id();
thread_local bool tAttached = false;

// Class names share long prefixes ("java.util."), so they are hashed rather than ordered.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>()(name); }
};

struct Registry {
  std::shared_mutex mutex;
  std::unordered_map<std::string, std::shared_ptr<const detail::ClassInfo>, NameHash, std::equal_to<>> classes;
  std::mutex loadMutex;
  std::atomic<bool> loaded{false};
};

Registry& GetRegistry() {
  static Registry* registry = new Registry();  // never destroyed: handles may outlive static teardown
  return *registry;
}

thread_local bool tLoading = false;

void EnsureLoaded() {
  Registry& registry = GetRegistry();
  // While RegisterAll runs, tLoading lets this thread's own registrations pass; without it they
  // would lock loadMutex a second time and hang.
  if (registry.loaded.load(std::memory_order_acquire) || tLoading) return;
  std::lock_guard lock(registry.loadMutex);
  if (registry.loaded.load(std::memory_order_relaxed)) return;
  tLoading = true;
  try {
    JavaLibraries::RegisterAll();
  } catch (...) {
    // loaded stays false, so the next call tries the registration again.
    tLoading = false;
    throw;
  }
  tLoading = false;
  registry.loaded.store(true, std::memory_order_release);
}

void Reset() {
  Registry& registry = GetRegistry();
  // Keeps a reset from landing in the middle of a load, which would then mark a half-emptied map
  // as loaded.
  std::lock_guard load(registry.loadMutex);
  std::unique_lock lock(registry.mutex);
  registry.classes.clear();
  registry.loaded.store(false, std::memory_order_release);
  detail::gRegistryGeneration.fetch_add(1, std::memory_order_acq_rel);
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { Reset(); });

}  // namespace

namespace detail {

void RegisterClassInfo(std::shared_ptr<ClassInfo> info) {
  // Loading comes first so that a class registered by a test replaces the library's one and is not
  // overwritten by a later load. It must also precede the lock, since the load's registrations
  // take the same mutex.
  EnsureLoaded();
  Registry& registry = GetRegistry();
  std::unique_lock lock(registry.mutex);
  const std::string name = info->name;
  registry.classes[name] = std::move(info);
  gRegistryGeneration.fetch_add(1, std::memory_order_acq_rel);
}

uint64_t RegistryGeneration() { return gRegistryGeneration.load(std::memory_order_acquire); }

// The shared pointer keeps the class info alive for the caller even if it is replaced or the
// registry is reset meanwhile.
std::shared_ptr<const ClassInfo> FindClassInfo(std::string_view name) {
  EnsureLoaded();
  Registry& registry = GetRegistry();
  std::shared_lock lock(registry.mutex);
  auto it = registry.classes.find(name);
  return it == registry.classes.end() ? nullptr : it->second;
}

}  // namespace detail

void JavaVm::AttachCurrentThread() { tAttached = true; }

void JavaVm::DetachCurrentThread() { tAttached = false; }

bool JavaVm::IsCurrentThreadAttached() { return tAttached || std::this_thread::get_id() == kMainThread; }

void JavaVm::RequireAttached(std::string_view what) {
  if (IsCurrentThreadAttached()) return;
  throw JavaException("java.lang.IllegalStateException",
                      std::string(what) + ": the calling thread is not attached to the Java runtime");
}

int64_t JavaVm::LiveHandleCount() { return detail::gLiveHandles.load(std::memory_order_relaxed); }

bool JavaVm::HasClass(std::string_view name) { return detail::FindClassInfo(name) != nullptr; }

ScopedJavaAttach::ScopedJavaAttach() : _attached(!JavaVm::IsCurrentThreadAttached()) {
  if (_attached) JavaVm::AttachCurrentThread();
}

// Only the scope that did the attaching detaches, so a nested scope leaves the outer one's
// attachment in place.
ScopedJavaAttach::~ScopedJavaAttach() {
  if (_attached) JavaVm::DetachCurrentThread();
}

}  // namespace platform::native
