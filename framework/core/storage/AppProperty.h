#pragma once
// The framework's key-value store: typed values under `PropertyKey`s, written through an
// in-memory cache to the storage at once and read from the cache (a miss loads the row). Every
// framework service keeps its small persistent values here.
//
//   co_await AppProperty::Initialize(std::make_shared<SqlitePropertyStorage>(db), 256);
//   co_await AppProperty::Instance().SetBool(CommonPropertyKeys::Music(), true);
//   bool music = co_await AppProperty::Instance().GetBool(CommonPropertyKeys::Music(), false);
//
// Getters never fail on a stored text that does not parse: they answer the default. Storage
// failures fail the task. A cached value is answered at once.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "framework/core/storage/IPropertyCache.h"
#include "framework/core/storage/IPropertyDelegate.h"
#include "framework/core/storage/IPropertyStorage.h"

namespace mavo::sdk::framework::storage {

class AppProperty : public IPropertyDelegate, public std::enable_shared_from_this<AppProperty> {
 public:
  static constexpr int32_t InfiniteCacheSize = -1;

  // The store (the mock when one is set). `std::logic_error` before `Initialize`.
  static AppProperty& Instance();
  static bool IsInitialized();
  // A full cache for -1, else one of `cacheSize` entries (below 1: std::invalid_argument, and the
  // store in use stays). Loads every stored value into `MavoProperty` and answers them.
  static engine::Task<PropertyBundle> Initialize(std::shared_ptr<IPropertyStorage> storage, int32_t cacheSize);
  // Forgets the store (the file stays).
  static void Reset();
  static engine::Task<void> ResetAsync();
  // Tests: `Instance` answers this one while set (null: the real one again).
  static void SetMock(std::shared_ptr<AppProperty> mock);

  AppProperty(std::shared_ptr<IPropertyStorage> storage, std::shared_ptr<IPropertyCache> cache);

  engine::Task<bool> SetString(PropertyKey key, std::string value) override;
  engine::Task<bool> SetInt(PropertyKey key, int32_t value) override;
  engine::Task<bool> SetLong(PropertyKey key, int64_t value) override;
  engine::Task<bool> SetDouble(PropertyKey key, double value) override;
  engine::Task<bool> SetBool(PropertyKey key, bool value) override;
  // Nothing for an empty bundle; else all pairs in one transaction, counted once.
  engine::Task<bool> SetProperties(PropertyBundle values) override;

  engine::Task<std::string> GetString(PropertyKey key, std::string defaultValue) override;
  engine::Task<int32_t> GetInt(PropertyKey key, int32_t defaultValue) override;
  engine::Task<int64_t> GetLong(PropertyKey key, int64_t defaultValue) override;
  engine::Task<double> GetDouble(PropertyKey key, double defaultValue) override;
  engine::Task<bool> GetBool(PropertyKey key, bool defaultValue) override;
  engine::Task<std::optional<std::string>> GetStringOrNull(PropertyKey key, std::optional<std::string> defaultValue = std::nullopt);
  engine::Task<std::optional<int32_t>> GetIntOrNull(PropertyKey key, std::optional<int32_t> defaultValue = std::nullopt);
  engine::Task<std::optional<int64_t>> GetLongOrNull(PropertyKey key, std::optional<int64_t> defaultValue = std::nullopt);
  engine::Task<std::optional<double>> GetDoubleOrNull(PropertyKey key, std::optional<double> defaultValue = std::nullopt);
  engine::Task<std::optional<bool>> GetBoolOrNull(PropertyKey key, std::optional<bool> defaultValue = std::nullopt);

  // The stored value, else the factory's, stored (never replacing one stored meanwhile).
  engine::Task<std::string> GetOrCreateString(PropertyKey key, std::function<std::string()> factory);
  engine::Task<int32_t> GetOrCreateInt(PropertyKey key, std::function<int32_t()> factory);
  engine::Task<int64_t> GetOrCreateLong(PropertyKey key, std::function<int64_t()> factory);
  engine::Task<double> GetOrCreateDouble(PropertyKey key, std::function<double()> factory);
  engine::Task<bool> GetOrCreateBool(PropertyKey key, std::function<bool()> factory);

  engine::Task<bool> Remove(PropertyKey key) override;
  engine::Task<std::vector<PropertyKey>> RemoveAllWithTag(std::string tag) override;
  engine::Task<PropertyBundle> LoadValuesByTag(std::string tag) override;
  engine::Task<PropertyBundle> LoadValuesByUsage(PropertyUsage usage) override;
  engine::Task<PropertyBundle> LoadAllProperties() override;
  engine::Task<std::vector<PropertyStorageRecord>> LoadAllPropertyRecords();
  engine::Task<void> ClearProperties();

  // Writes that reached the storage since the last reset of the count.
  int64_t GetPendingSyncCount() const { return _pendingSyncCount.load(); }
  void ResetPendingSyncCount() { _pendingSyncCount.store(0); }

  const std::shared_ptr<IPropertyStorage>& Storage() const { return _storage; }
  IPropertyCache& Cache() const { return *_cache; }

 private:
  engine::Task<bool> SetValue(PropertyKey key, std::string value);
  // The cached value, else the stored one (then cached).
  engine::Task<std::optional<std::string>> GetValue(const PropertyKey& key);
  template <class T, class Parse>
  engine::Task<T> GetTyped(PropertyKey key, T defaultValue, Parse parse);
  template <class T, class Parse>
  engine::Task<std::optional<T>> GetTypedOrNull(PropertyKey key, std::optional<T> defaultValue, Parse parse);
  template <class T, class Encode, class Parse>
  engine::Task<T> GetOrCreateTyped(PropertyKey key, std::function<T()> factory, const char* errorText, Encode encode,
                                   Parse parse);

  std::shared_ptr<IPropertyStorage> _storage;
  std::shared_ptr<IPropertyCache> _cache;
  std::atomic<int64_t> _pendingSyncCount{0};
};

}  // namespace mavo::sdk::framework::storage
