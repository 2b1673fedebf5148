/*
 * Builds property keys, keeps the process-wide table of their definitions and stores group and tag
 * texts once. The factories lead to `Create`, which registers the key under its combined text;
 * `From` rebuilds a key from a stored row and leaves the table alone. A key is a pointer to
 * constant data, so replacing a registered definition does not alter keys already handed out. The
 * table and the text pool have separate mutexes, which are not held together.
 */
#include "framework/core/storage/PropertyKey.h"

#include <mutex>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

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

// Being transparent, together with `std::equal_to<>`, lets the pool be searched by a `string_view`
// without building a string.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// The one copy of a group or tag text. A thread remembers the few it used last: a load of many
// keys asks for the same ones over and over.
const std::string* Interned(std::string_view text) {
  // The slots are filled in turn, per thread, and a hit changes nothing: the fifth new text
  // overwrites the first. A hit also avoids the pool's lock.
  constexpr std::size_t kRecent = 4;
  thread_local const std::string* recent[kRecent] = {};
  thread_local std::size_t next = 0;
  for (const std::string* seen : recent)
    if (seen && *seen == text) return seen;
  struct Pool {
    std::mutex mutex;
    std::unordered_set<std::string, TextHash, std::equal_to<>> texts;
  };
  // Keys and the per-thread slots hold bare pointers into this pool, so it is never destroyed and
  // nothing may be erased from it. Growth is harmless, as a rehash does not move the elements of
  // an `unordered_set`.
  static auto* pool = new Pool();
  const std::string* kept = nullptr;
  {
    std::lock_guard lock(pool->mutex);
    auto found = pool->texts.find(text);
    if (found == pool->texts.end()) found = pool->texts.emplace(text).first;
    kept = &*found;
  }
  recent[next++ % kRecent] = kept;
  return kept;
}

}  // namespace

PropertyKey::PropertyKey() {
  // Default-constructed keys share this one object; its combined key is "@", as `BuildKey` gives
  // for two empty texts.
  static const auto empty = std::make_shared<const Data>(
      Data{"", "@", Interned(""), Interned(""), PropertyUsage::General, PropertyScope::Isolation, false});
  _data = empty;
}

std::string PropertyKey::BuildKey(std::string_view group, std::string_view name) {
  std::string key;
  key.reserve(group.size() + 1 + name.size());
  key.append(group).append("@").append(name);
  return key;
}

PropertyKey PropertyKey::Create(std::string name, std::string group, std::string tag, PropertyUsage usage,
                                PropertyScope scope, bool sync) {
  // Must come before `name` is moved into the data below.
  std::string key = BuildKey(group, name);
  PropertyKey made(std::make_shared<const Data>(
      Data{std::move(name), std::move(key), Interned(group), Interned(tag), usage, scope, sync}));
  bool differs = false;
  {
    Registry& registry = KeySet();
    std::lock_guard lock(registry.mutex);
    // `try_emplace` leaves an existing entry in place, so the old scope and usage can be compared
    // before being replaced. A changed tag or sync mark replaces the old one without a warning.
    auto [found, inserted] = registry.keys.try_emplace(made.Key(), made);
    if (!inserted) {
      differs = found->second.Scope() != scope || found->second.Usage() != usage;
      found->second = made;
    }
  }
  // Logged after the lock is released, so that logging code which itself uses the registry cannot
  // deadlock on this mutex.
  if (differs) Log::W("Key " + made.Name() + " already exists with different scope or usage", "PropertyKey");
  return made;
}

// The factories take the tag before the group, `Create` the group before the tag; both are
// strings, so the compiler would not notice a swap.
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

PropertyKey PropertyKey::From(const PropertyEntity& entity) { return From(entity.k, entity.g, entity.t, entity.u, entity.s); }

PropertyKey PropertyKey::From(std::string_view k, std::string_view g, std::string_view t, int32_t u, int32_t s) {
  // With g "mavo", "mavo@music" passes and yields the name "music", while "mavo@" fails for lack
  // of a name. The length test comes first and keeps the index in range. Relying on the given
  // group instead of searching for "@" lets a group contain one: "a@b@c" with g "a@b" yields "c".
  if (k.size() <= g.size() + 1 || !k.starts_with(g) || k[g.size()] != '@') {
    throw std::invalid_argument("the key does not begin with its group");
  }
  if (u < 0 || u > 1 || s < 0 || s > 1) throw std::invalid_argument("unknown usage or scope");
  // The row's cells carry no sync mark, so it is false here; `Registered` gives the definition
  // that has it.
  return PropertyKey(std::make_shared<const Data>(Data{std::string(k.substr(g.size() + 1)), std::string(k), Interned(g),
                                                       Interned(t), static_cast<PropertyUsage>(u),
                                                       static_cast<PropertyScope>(s), false}));
}

std::optional<PropertyKey> PropertyKey::Registered(std::string_view key) {
  Registry& registry = KeySet();
  std::lock_guard lock(registry.mutex);
  auto found = registry.keys.find(std::string(key));
  if (found == registry.keys.end()) return std::nullopt;
  // Returns a copy made under the lock, so the caller's key is unaffected by a later registration.
  return found->second;
}

std::string PropertyKey::ToString() const { return "#" + Name() + "#[" + Group() + "](" + Tag() + ")"; }

}  // namespace mavo::sdk::framework::storage
