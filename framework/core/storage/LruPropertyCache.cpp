/*
 * Adapts an LRU cache indexed by text to property keys. Entries are filed under the key's combined
 * text, and each also keeps the whole key, so that a snapshot can rebuild a bundle with tags,
 * usages and scopes intact.
 */
#include "framework/core/storage/LruPropertyCache.h"

namespace mavo::sdk::framework::storage {

// On a miss `value` is left as the caller had it.
bool LruPropertyCache::TryGet(const PropertyKey& key, std::string& value) {
  Entry entry;
  if (!_cache.TryGet(key.Key(), entry)) return false;
  value = std::move(entry.value);
  return true;
}

void LruPropertyCache::Set(const PropertyKey& key, std::string value) { _cache.Set(key.Key(), Entry{key, std::move(value)}); }

void LruPropertyCache::Remove(const PropertyKey& key) { _cache.Remove(key.Key()); }

void LruPropertyCache::AddAll(const PropertyBundle& values) {
  for (const auto& [key, value] : values) _cache.Set(key.Key(), Entry{key, value});
}

void LruPropertyCache::Clear() { _cache.Clear(); }

PropertyBundle LruPropertyCache::Snapshot() const {
  PropertyBundle::Map copy;
  for (const auto& [combined, entry] : _cache.Snapshot()) copy.emplace(entry.key, entry.value);
  return PropertyBundle(std::move(copy));
}

}  // namespace mavo::sdk::framework::storage
