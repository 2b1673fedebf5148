#pragma once
// The property store's rows in the table "properties" of a database: one row per key (written
// with REPLACE, "upt" the time of the write), read back by key, tag or usage. Protected values
// (PropertyProtection) are sealed in the row and opened when read. A row that cannot be read as
// a property is skipped with a warning.
#include <memory>

#include "framework/core/storage/IPropertyStorage.h"

namespace mavo::sdk::framework::storage {

class SqliteDatabase;

class SqlitePropertyStorage : public IPropertyStorage {
 public:
  explicit SqlitePropertyStorage(std::shared_ptr<SqliteDatabase> database);

  engine::Task<bool> SetProperty(PropertyKey key, std::string value) override;
  engine::Task<std::optional<std::string>> GetProperty(PropertyKey key) override;
  engine::Task<std::string> GetOrCreateProperty(PropertyKey key, std::function<std::string()> ifAbsent) override;
  engine::Task<PropertyBundle> GetProperties(std::vector<PropertyKey> keys) override;
  engine::Task<bool> SetProperties(PropertyBundle values) override;
  engine::Task<PropertyBundle> GetPropertiesByTag(std::string tag) override;
  engine::Task<PropertyBundle> GetPropertiesByUsage(PropertyUsage usage) override;
  engine::Task<bool> RemoveProperty(PropertyKey key) override;
  engine::Task<std::vector<PropertyKey>> RemoveAllWithTag(std::string tag) override;
  engine::Task<PropertyBundle> LoadAllProperties() override;
  engine::Task<std::vector<PropertyStorageRecord>> LoadAllPropertyRecords() override;
  engine::Task<void> ClearProperties() override;

  const std::shared_ptr<SqliteDatabase>& Database() const { return _database; }

 private:
  std::shared_ptr<SqliteDatabase> _database;
};

}  // namespace mavo::sdk::framework::storage
