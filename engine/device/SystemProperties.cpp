/*
 * Keeps the properties in one process-wide map, which Get, Set and Clear reach through TheStore
 * and touch while holding its mutex.
 */
#include "engine/device/SystemProperties.h"

#include <map>
#include <mutex>

#include "engine/core/ResetRegistry.h"

namespace engine {

namespace {

struct Store {
  std::mutex mutex;
  std::map<std::string, std::string, std::less<>> values;
};

Store& TheStore() {
  static auto* store = new Store;  // read by hooks that may run at exit
  return *store;
}

// Registered during static initialisation; the store itself is built on first use, so
// initialisation order does not matter.
[[maybe_unused]] const bool kResetRegistered = ResetRegistry::Register([] { SystemProperties::Clear(); });

}  // namespace

std::string SystemProperties::Get(std::string_view name) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  auto found = store.values.find(name);
  // The copy is made under the lock, so a later Set or Clear cannot affect it.
  return found == store.values.end() ? std::string() : found->second;
}

void SystemProperties::Set(std::string_view name, std::string_view value) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  store.values[std::string(name)] = std::string(value);
}

void SystemProperties::Clear() {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  store.values.clear();
}

}  // namespace engine
