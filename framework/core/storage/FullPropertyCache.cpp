/*
 * Keeps the values in a hash map whose keys are views into the entries' own key text. Lookups, the
 * count and the snapshot share the lock; changes take it alone. `Set` and `AddAll` both store
 * through `Put`, which takes no lock itself.
 */
#include "framework/core/storage/FullPropertyCache.h"

#include <mutex>

namespace mavo::sdk::framework::storage {

// On a miss `value` is left as it was.
bool FullPropertyCache::TryGet(const PropertyKey& key, std::string& value) {
  std::shared_lock read(_lock);
  auto found = _values.find(std::string_view(key.Key()));
  if (found == _values.end()) return false;
  value = found->second.second;
  return true;
}

void FullPropertyCache::Put(const PropertyKey& key, std::string value) {
  auto found = _values.find(std::string_view(key.Key()));
  if (found != _values.end()) {
    // The map's key views the stored key's text: both are replaced together.
    auto node = _values.extract(found);
    // Replacing the entry may free the text the old view points to, so the view is renewed while
    // the node is outside the map, where its key may be changed.
    node.mapped() = std::make_pair(key, std::move(value));
    node.key() = node.mapped().first.Key();
    _values.insert(std::move(node));
    return;
  }
  std::pair<PropertyKey, std::string> entry(key, std::move(value));
  const std::string_view view = entry.first.Key();  // the key's shared data, which the entry keeps
  _values.emplace(view, std::move(entry));
}

void FullPropertyCache::Set(const PropertyKey& key, std::string value) {
  std::unique_lock write(_lock);
  Put(key, std::move(value));
}

void FullPropertyCache::Remove(const PropertyKey& key) {
  std::unique_lock write(_lock);
  _values.erase(std::string_view(key.Key()));
}

void FullPropertyCache::AddAll(const PropertyBundle& values) {
  std::unique_lock write(_lock);
  // Makes room as if all keys were new: 300 held and 200 added reserve 500, so the loop causes no
  // further rehash.
  _values.reserve(_values.size() + values.Count());
  for (const auto& [key, value] : values) Put(key, value);
}

void FullPropertyCache::Clear() {
  std::unique_lock write(_lock);
  _values.clear();
}

int32_t FullPropertyCache::Count() const {
  std::shared_lock read(_lock);
  return static_cast<int32_t>(_values.size());
}

PropertyBundle FullPropertyCache::Snapshot() const {
  PropertyBundle::Map copy;
  std::shared_lock read(_lock);
  // Copied under the lock, so the bundle shows one moment and later changes do not reach it.
  for (const auto& [combined, entry] : _values) copy.emplace(entry.first, entry.second);
  return PropertyBundle(std::move(copy));
}

}  // namespace mavo::sdk::framework::storage
