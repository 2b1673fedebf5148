/*
 * Keeps app-description factories by type name behind a mutex, so a caller can reach one without
 * linking to its module by name; a later registration under the same name replaces the earlier
 * one.
 */
#include <map>
#include <mutex>

#include "framework/core/appspec/MavoSpecFactory.h"

namespace mavo::sdk::framework {
namespace {

struct Registry {
  std::mutex mutex;
  // The transparent comparator lets find take a string_view without building a string.
  std::map<std::string, SpecFactoryRegistry::Factory, std::less<>> factories;
};

Registry& Factories() {
  static Registry registry;
  return registry;
}

}  // namespace

bool SpecFactoryRegistry::Register(std::string typeName, Factory factory) {
  std::lock_guard lock(Factories().mutex);
  Factories().factories[std::move(typeName)] = std::move(factory);
  return true;
}

std::shared_ptr<const AppSpec> SpecFactoryRegistry::CreateByName(std::string_view typeName, std::string_view flavor) {
  Factory factory;
  {
    std::lock_guard lock(Factories().mutex);
    auto it = Factories().factories.find(typeName);
    if (it == Factories().factories.end()) return nullptr;
    // Copied so that the factory runs after the lock is released; a factory that uses this
    // registry itself would otherwise deadlock on the non-recursive mutex.
    factory = it->second;
  }
  return factory ? factory(flavor) : nullptr;
}

}  // namespace mavo::sdk::framework
