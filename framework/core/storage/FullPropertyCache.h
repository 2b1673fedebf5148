#pragma once
// Every property value in memory, under a reader-writer lock. The values are a bundle: filling an
// empty cache from the loaded bundle shares it instead of copying it, and a snapshot is a share
// too; a change copies them first only while a bundle handed out still shares them.
#include <shared_mutex>
#include <string>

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
  PropertyBundle _values;
};

}  // namespace mavo::sdk::framework::storage
