/*
 * Keeps one process-wide table of layout component types behind a mutex. Types from registrars
 * wait in a list, and the first run-time registration, lookup, removal or listing moves them into
 * the map through Collect. A run-time registration replaces an entry, while a registrar whose name
 * is taken is dropped and recorded.
 */
#include "engine/ui/layout/LayoutRegistry.h"

#include <map>
#include <mutex>

namespace engine {
namespace {

struct Store {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const LayoutComponentType>, std::less<>> types;
  // Registrars run during static initialisation, in an order nobody chooses; they wait here until the
  // first use, so anything registered at run time replaces them whatever that order was.
  std::vector<LayoutComponentType> registered;
  std::vector<std::string> claimedTwice;
  bool collected = false;
};

// Function-local so registrars running before this file's statics are built still find it.
Store& TheStore() {
  static Store store;
  return store;
}

// With the store locked.
void Collect(Store& store) {
  if (store.collected) return;
  store.collected = true;
  for (auto& type : store.registered) {
    // Copied first because the move on the next line empties type.name. Names here are already
    // distinct, since AddRegistered refuses repeats.
    std::string name = type.name;
    store.types[std::move(name)] = std::make_shared<const LayoutComponentType>(std::move(type));
  }
  store.registered.clear();
}

}  // namespace

// Returns a pointer into this type's own list, valid only while the type lives. With a repeated
// name the earliest entry wins.
const LayoutProperty<Component>* LayoutComponentType::FindProperty(std::string_view property) const {
  for (const auto& candidate : properties)
    if (candidate.name == property) return &candidate;
  return nullptr;
}

void LayoutRegistry::RegisterType(LayoutComponentType type) {
  if (type.name.empty() || !type.create) throw std::invalid_argument("a layout type needs a name and a create function");
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  // Must come before the write below: collecting afterwards would let a waiting registrar
  // overwrite this newer type.
  Collect(store);
  std::string name = type.name;
  store.types[std::move(name)] = std::make_shared<const LayoutComponentType>(std::move(type));
}

void LayoutRegistry::AddRegistered(LayoutComponentType type) {
  if (type.name.empty() || !type.create) throw std::invalid_argument("a layout type needs a name and a create function");
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  bool taken = false;
  for (const auto& earlier : store.registered) taken = taken || earlier.name == type.name;
  // After collection the waiting list is empty, so the map decides. It also holds run-time types,
  // so a late registrar never displaces one.
  if (store.collected) taken = taken || store.types.count(type.name) > 0;
  if (taken) {
    // One entry per refused claim: three registrars using one name list it twice.
    store.claimedTwice.push_back(type.name);
    return;
  }
  if (store.collected) {
    std::string name = type.name;
    store.types[std::move(name)] = std::make_shared<const LayoutComponentType>(std::move(type));
  } else {
    store.registered.push_back(std::move(type));
  }
}

std::vector<std::string> LayoutRegistry::ClaimedTwice() {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  return store.claimedTwice;
}

// Hands out shared ownership, so a type already found stays usable after it is replaced or
// unregistered.
std::shared_ptr<const LayoutComponentType> LayoutRegistry::Find(std::string_view type) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  Collect(store);
  auto it = store.types.find(type);
  return it == store.types.end() ? nullptr : it->second;
}

bool LayoutRegistry::Unregister(std::string_view type) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  // Collecting first lets a type that is still waiting be removed, instead of turning up at a
  // later use.
  Collect(store);
  auto it = store.types.find(type);
  if (it == store.types.end()) return false;
  store.types.erase(it);
  return true;
}

std::vector<std::string> LayoutRegistry::TypeNames() {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  Collect(store);
  std::vector<std::string> names;
  names.reserve(store.types.size());
  // The map keeps its keys sorted, so the names come out in alphabetical order whatever the
  // registration order.
  for (const auto& [name, type] : store.types) names.push_back(name);
  return names;
}

}  // namespace engine
