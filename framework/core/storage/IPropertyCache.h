#pragma once
// Property values kept in memory. `FullPropertyCache` keeps every value; `LruPropertyCache` at
// most a set number, dropping the least recently used. Both are shared between threads.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Task.h"
#include "framework/core/storage/PropertyBundle.h"

namespace mavo::sdk::framework::storage {

class IPropertyCache {
 public:
  using Loader = std::function<engine::Task<std::optional<std::string>>(const PropertyKey& key)>;

  virtual ~IPropertyCache() = default;
  virtual bool TryGet(const PropertyKey& key, std::string& value) = 0;
  virtual void Set(const PropertyKey& key, std::string value) = 0;
  virtual void Remove(const PropertyKey& key) = 0;
  virtual void AddAll(const PropertyBundle& values) = 0;
  virtual void Clear() = 0;
  virtual int32_t Count() const = 0;
  // The cached value, else the loader's; a value found enters the cache, a missing one does not.
  // The cache must outlive the load.
  virtual engine::Task<std::optional<std::string>> GetOrLoad(const PropertyKey& key, Loader loader);
  virtual PropertyBundle Snapshot() const = 0;
};

}  // namespace mavo::sdk::framework::storage
