/*
 * Declares the asynchronous store interface: typed reads and writes by key, and bulk work by tag,
 * usage or bundle. Code that holds it does not depend on the store behind it, which here is
 * `AppProperty`.
 */
#pragma once
// What `MavoProperty` persists through (the app property store).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "framework/core/storage/PropertyBundle.h"

namespace mavo::sdk::framework::storage {

class IPropertyDelegate {
 public:
  virtual ~IPropertyDelegate() = default;
  // Arguments come by value, so an implementation that suspends keeps its own copies.
  virtual engine::Task<bool> SetString(PropertyKey key, std::string value) = 0;
  virtual engine::Task<bool> SetInt(PropertyKey key, int32_t value) = 0;
  virtual engine::Task<bool> SetLong(PropertyKey key, int64_t value) = 0;
  virtual engine::Task<bool> SetDouble(PropertyKey key, double value) = 0;
  virtual engine::Task<bool> SetBool(PropertyKey key, bool value) = 0;
  // For values that belong together: `AppProperty` writes them in one transaction, while separate
  // calls could leave the first stored when the second fails.
  virtual engine::Task<bool> SetProperties(PropertyBundle values) = 0;
  // A result equal to the default does not prove that a value is stored.
  virtual engine::Task<std::string> GetString(PropertyKey key, std::string defaultValue) = 0;
  virtual engine::Task<int32_t> GetInt(PropertyKey key, int32_t defaultValue) = 0;
  virtual engine::Task<int64_t> GetLong(PropertyKey key, int64_t defaultValue) = 0;
  virtual engine::Task<double> GetDouble(PropertyKey key, double defaultValue) = 0;
  virtual engine::Task<bool> GetBool(PropertyKey key, bool defaultValue) = 0;
  virtual engine::Task<bool> Remove(PropertyKey key) = 0;
  virtual engine::Task<std::vector<PropertyKey>> RemoveAllWithTag(std::string tag) = 0;
  virtual engine::Task<PropertyBundle> LoadValuesByTag(std::string tag) = 0;
  virtual engine::Task<PropertyBundle> LoadValuesByUsage(PropertyUsage usage) = 0;
  virtual engine::Task<PropertyBundle> LoadAllProperties() = 0;
};

}  // namespace mavo::sdk::framework::storage
