#pragma once
// Every property value in memory, under a reader-writer lock.
#include <shared_mutex>
#include <string>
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
  mutable std::shared_mutex _lock;
  std::unordered_map<std::string, std::pair<PropertyKey, std::string>> _values;
};

}  // namespace mavo::sdk::framework::storage
