/*
 * Answers lookups under a shared lock, so readers do not block each other, and makes changes under
 * an exclusive one. AddAll takes the incoming bundle whole when nothing is held yet and otherwise
 * puts its pairs in one by one.
 */
#include "framework/core/storage/FullPropertyCache.h"

#include <mutex>

namespace mavo::sdk::framework::storage {

bool FullPropertyCache::TryGet(const PropertyKey& key, std::string& value) {
  std::shared_lock read(_lock);
  auto found = _values.Values().find(key);
  if (found == _values.Values().end()) return false;
  // Copied out while the lock is held, because a writer may change or remove the entry as soon as
  // it is released.
  value = found->second;
  return true;
}

void FullPropertyCache::Set(const PropertyKey& key, std::string value) {
  std::unique_lock write(_lock);
  _values.Put(key, std::move(value));
}

void FullPropertyCache::Remove(const PropertyKey& key) {
  std::unique_lock write(_lock);
  _values.Remove(key);
}

void FullPropertyCache::AddAll(const PropertyBundle& values) {
  std::unique_lock write(_lock);
  if (_values.IsEmpty()) {
    _values = values;
    return;
  }
  for (const auto& [key, value] : values) _values.Put(key, value);
}

void FullPropertyCache::Clear() {
  std::unique_lock write(_lock);
  _values = PropertyBundle();
}

int32_t FullPropertyCache::Count() const {
  std::shared_lock read(_lock);
  return static_cast<int32_t>(_values.Count());
}

PropertyBundle FullPropertyCache::Snapshot() const {
  std::shared_lock read(_lock);
  return _values;
}

}  // namespace mavo::sdk::framework::storage
