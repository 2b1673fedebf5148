#pragma once
// Every property value in memory, under a reader-writer lock.
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "framework/core/storage/IPropertyCache.h"

namespace mavo::sdk::framework::storage {

class FullPropertyCache : public IPropertyCache {
 public:
  bool TryGet(const PropertyKey& key, std::string& value) override;
  void Set(const PropertyKey& key, std::string value) override;
  void Remove(const PropertyKey& key) override;
  void AddAll(const PropertyBundle& values) override;
  void Clear() override;
  int32_t Count() const override;
  PropertyBundle Snapshot() const override;

 private:
  // Adds or replaces `key`'s entry. Lock held.
  void Put(const PropertyKey& key, std::string value);

  mutable std::shared_mutex _lock;
  // Keyed by a view of the entry's own combined key (the key's data is shared and never changes),
  // so the text is not kept twice: at 100,000 keys that copy was a sixth of the cache.
  std::unordered_map<std::string_view, std::pair<PropertyKey, std::string>> _values;
};

}  // namespace mavo::sdk::framework::storage
