#pragma once
// At most `capacity` property values in memory; a new one drops the least recently used.
#include <string>

#include "framework/core/storage/IPropertyCache.h"
#include "framework/core/utils/LruCache.h"

namespace mavo::sdk::framework::storage {

class LruPropertyCache : public IPropertyCache {
 public:
  // A capacity below 1 is std::invalid_argument.
  explicit LruPropertyCache(int capacity) : _cache(capacity) {}

  bool TryGet(const PropertyKey& key, std::string& value) override;
  void Set(const PropertyKey& key, std::string value) override;
  void Remove(const PropertyKey& key) override;
  void AddAll(const PropertyBundle& values) override;
  void Clear() override;
  int32_t Count() const override { return _cache.Count(); }
  PropertyBundle Snapshot() const override;

 private:
  struct Entry {
    PropertyKey key;
    std::string value;
  };
  LruCache<std::string, Entry> _cache;
};

}  // namespace mavo::sdk::framework::storage
