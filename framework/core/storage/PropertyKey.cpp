/*
 * Builds property keys and keeps a process-wide table of them by combined text. A key is a shared
 * pointer to constant data, so copies share one definition. The factories all go through `Create`,
 * which registers the key, whereas `From` rebuilds one from a stored row without touching the
 * table. The table has its own mutex, held just for the lookup or update.
 */
#include "framework/core/storage/PropertyKey.h"

#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/ResetRegistry.h"
#include "framework/core/log/Log.h"

namespace mavo::sdk::framework::storage {
namespace {

struct Registry {
  std::mutex mutex;
  std::unordered_map<std::string, PropertyKey> keys;
};

Registry& KeySet() {
  static Registry registry;
  return registry;
}

}  // namespace

PropertyKey::PropertyKey() {
  // All empty keys share this one block. Its combined key is "@", matching what `BuildKey` gives
  // for two empty parts.
  static const auto empty = std::make_shared<const Data>(Data{"", "", "", PropertyUsage::General,
                                                              PropertyScope::Isolation, false, "@"});
  _data = empty;
}

// For example "mavo" and "music" give "mavo@music"; the reserve of 4 + 1 + 5 characters fits it
// exactly.
std::string PropertyKey::BuildKey(std::string_view group, std::string_view name) {
  std::string key;
  key.reserve(group.size() + 1 + name.size());
  key.append(group).append("@").append(name);
  return key;
}

PropertyKey PropertyKey::Create(std::string name, std::string group, std::string tag, PropertyUsage usage,
                                PropertyScope scope, bool sync) {
  // Must be built before the name and group are moved into the data below.
  std::string key = BuildKey(group, name);
  PropertyKey made(std::make_shared<const Data>(
      Data{std::move(name), std::move(group), std::move(tag), usage, scope, sync, std::move(key)}));
  bool differs = false;
  {
    Registry& registry = KeySet();
    std::lock_guard lock(registry.mutex);
    auto [found, inserted] = registry.keys.try_emplace(made.Key(), made);
    if (!inserted) {
      // Compared before the old entry is overwritten. A changed tag, group split or sync mark is
      // not reported.
      differs = found->second.Scope() != scope || found->second.Usage() != usage;
      // Later lookups get the new definition; copies of the old key already handed out keep their
      // own data.
      found->second = made;
    }
  }
  // Logged after the lock is released, so the logger does not run while the table is held.
  if (differs) Log::W("Key " + made.Name() + " already exists with different scope or usage", "PropertyKey");
  return made;
}

// Takes the tag before the group, while `Create` takes the group first. All are strings, so the
// compiler would not notice a swap.
PropertyKey PropertyKey::General(std::string name, std::string tag, std::string group, bool sync) {
  return Create(std::move(name), std::move(group), std::move(tag), PropertyUsage::General, PropertyScope::Isolation, sync);
}

PropertyKey PropertyKey::Setting(std::string name, std::string tag, std::string group, bool sync) {
  return Create(std::move(name), std::move(group), std::move(tag), PropertyUsage::Setting, PropertyScope::Isolation, sync);
}

PropertyKey PropertyKey::DeviceScopeGeneral(std::string name, std::string tag, std::string group, bool sync) {
  return Create(std::move(name), std::move(group), std::move(tag), PropertyUsage::General, PropertyScope::Device, sync);
}

PropertyKey PropertyKey::DeviceScopeSetting(std::string name, std::string tag, std::string group, bool sync) {
  return Create(std::move(name), std::move(group), std::move(tag), PropertyUsage::Setting, PropertyScope::Device, sync);
}

PropertyKey PropertyKey::From(const PropertyEntity& entity) {
  const std::string prefix = entity.g + "@";
  // For group "mavo" the prefix is "mavo@", 5 characters. "mavo@music" passes and leaves the name
  // "music"; "mavo@" alone is refused for having no name.
  if (entity.k.size() <= prefix.size() || entity.k.compare(0, prefix.size(), prefix) != 0) {
    throw std::invalid_argument("the key does not begin with its group");
  }
  // Checked before the casts below, so that only declared enum values come out of a row.
  if (entity.u < 0 || entity.u > 1 || entity.s < 0 || entity.s > 1) throw std::invalid_argument("unknown usage or scope");
  // A row carries no sync mark, so it is false here even if the registered key has it set.
  return PropertyKey(std::make_shared<const Data>(Data{entity.k.substr(prefix.size()), entity.g, entity.t,
                                                       static_cast<PropertyUsage>(entity.u),
                                                       static_cast<PropertyScope>(entity.s), false, entity.k}));
}

// None when no factory has made this key yet. The result is copied under the lock, so a later
// replacement does not affect it.
std::optional<PropertyKey> PropertyKey::Registered(std::string_view key) {
  Registry& registry = KeySet();
  std::lock_guard lock(registry.mutex);
  auto found = registry.keys.find(std::string(key));
  if (found == registry.keys.end()) return std::nullopt;
  return found->second;
}

std::string PropertyKey::ToString() const { return "#" + Name() + "#[" + Group() + "](" + Tag() + ")"; }

}  // namespace mavo::sdk::framework::storage
