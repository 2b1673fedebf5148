#include "engine/ui/layout/LayoutRegistry.h"

#include <map>
#include <mutex>

namespace engine {
namespace {

struct Store {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const LayoutComponentType>, std::less<>> types;
};

Store& TheStore() {
  static Store store;
  return store;
}

thread_local bool tRegisteringBuiltIns = false;

// Built-ins go in first, so game code registered later may replace them.
void EnsureBuiltIns() {
  if (tRegisteringBuiltIns) return;
  static std::once_flag once;
  std::call_once(once, [] {
    tRegisteringBuiltIns = true;
    RegisterEngineLayoutTypes();
    tRegisteringBuiltIns = false;
  });
}

}  // namespace

const LayoutProperty<Component>* LayoutComponentType::FindProperty(std::string_view property) const {
  for (const auto& candidate : properties)
    if (candidate.name == property) return &candidate;
  return nullptr;
}

void LayoutRegistry::RegisterType(LayoutComponentType type) {
  if (type.name.empty() || !type.create) throw std::invalid_argument("a layout type needs a name and a create function");
  EnsureBuiltIns();
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  std::string name = type.name;
  store.types[std::move(name)] = std::make_shared<const LayoutComponentType>(std::move(type));
}

std::shared_ptr<const LayoutComponentType> LayoutRegistry::Find(std::string_view type) {
  EnsureBuiltIns();
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  auto it = store.types.find(type);
  return it == store.types.end() ? nullptr : it->second;
}

bool LayoutRegistry::Unregister(std::string_view type) {
  EnsureBuiltIns();
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  auto it = store.types.find(type);
  if (it == store.types.end()) return false;
  store.types.erase(it);
  return true;
}

std::vector<std::string> LayoutRegistry::TypeNames() {
  EnsureBuiltIns();
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  std::vector<std::string> names;
  names.reserve(store.types.size());
  for (const auto& [name, type] : store.types) names.push_back(name);
  return names;
}

}  // namespace engine
