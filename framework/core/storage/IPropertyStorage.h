#pragma once
// Where property values persist. Every operation completes once the store has answered; its
// failures are failed tasks.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "framework/core/storage/PropertyBundle.h"

namespace mavo::sdk::framework::storage {

// One stored row as the diagnostics list it.
struct PropertyStorageRecord {
  std::string key;
  std::string value;
  int64_t updatedAt = 0;  // Unix milliseconds
};

class IPropertyStorage {
 public:
  virtual ~IPropertyStorage() = default;
  // True when the row was written.
  virtual engine::Task<bool> SetProperty(PropertyKey key, std::string value) = 0;
  virtual engine::Task<std::optional<std::string>> GetProperty(PropertyKey key) = 0;
  // The stored value; when there is none, `ifAbsent`'s, stored first. Two callers racing store one.
  virtual engine::Task<std::string> GetOrCreateProperty(PropertyKey key, std::function<std::string()> ifAbsent) = 0;
  virtual engine::Task<PropertyBundle> GetProperties(std::vector<PropertyKey> keys) = 0;
  // Every pair in one transaction; true when all were written.
  virtual engine::Task<bool> SetProperties(PropertyBundle values) = 0;
  virtual engine::Task<PropertyBundle> GetPropertiesByTag(std::string tag) = 0;
  virtual engine::Task<PropertyBundle> GetPropertiesByUsage(PropertyUsage usage) = 0;
  // True when a row was deleted.
  virtual engine::Task<bool> RemoveProperty(PropertyKey key) = 0;
  // The keys of the rows deleted.
  virtual engine::Task<std::vector<PropertyKey>> RemoveAllWithTag(std::string tag) = 0;
  virtual engine::Task<PropertyBundle> LoadAllProperties() = 0;
  virtual engine::Task<std::vector<PropertyStorageRecord>> LoadAllPropertyRecords() = 0;
  virtual engine::Task<void> ClearProperties() = 0;
};

}  // namespace mavo::sdk::framework::storage
