/*
 * Keeps one process-wide table from C++ type to field descriptions, and runs a description's remap
 * functions on a cloned component. Add and Find take the same mutex, and Find hands out shared
 * ownership, so a description stays valid for its holder even after a later Add replaces it.
 */
#include "engine/scene/ComponentDescription.h"

#include <mutex>
#include <unordered_map>

#include "engine/scene/Component.h"

namespace engine {
namespace {

struct Store {
  std::mutex mutex;
  std::unordered_map<std::type_index, std::shared_ptr<const ComponentDescription>> types;
};

// Function-local so registrars running during static initialisation find it built.
Store& TheStore() {
  static Store store;
  return store;
}

}  // namespace

bool ComponentDescription::HasReferences() const {
  for (const auto& field : fields)
    if (field.remap) return true;
  return false;
}

void ComponentDescription::Remap(Component& clone, const CloneMap& map) const {
  for (const auto& field : fields)
    if (field.remap) field.remap(clone, map);
}

void ComponentDescriptions::Add(std::type_index type, std::shared_ptr<const ComponentDescription> description) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  store.types[type] = std::move(description);
}

std::shared_ptr<const ComponentDescription> ComponentDescriptions::Find(std::type_index type) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  auto it = store.types.find(type);
  return it == store.types.end() ? nullptr : it->second;
}

std::shared_ptr<const ComponentDescription> ComponentDescriptions::Of(const Component& component) {
  // Through a reference to a polymorphic class, typeid gives the most derived type, so a
  // description of the base alone is not found for a subclass.
  return Find(typeid(component));
}

}  // namespace engine
