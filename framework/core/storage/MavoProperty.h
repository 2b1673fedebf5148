#pragma once
// A process-wide mirror of the property store with synchronous typed reads and writes over a
// full cache; writes persist through the delegate (the app property store) without waiting.
// Before activation a write is only kept aside ("... called before initialization") and merged,
// and persisted, when `Activate` runs; `Instance` fails until then.
//
//   MavoProperty::SetBool(CommonPropertyKeys::Music(), true);
//   bool music = MavoProperty::GetBool(CommonPropertyKeys::Music(), false);
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Task.h"
#include "framework/core/storage/IPropertyCache.h"
#include "framework/core/storage/IPropertyDelegate.h"

namespace mavo::sdk::framework::storage {

class MavoProperty {
 public:
  // `std::logic_error` "MavoProperty is not activated. Call Activate() first." before activation.
  static MavoProperty& Instance();
  static bool IsActivated();
  // Null arguments: std::invalid_argument naming "cache" or "propertyDelegate". Serialised.
  static engine::Task<void> Activate(std::shared_ptr<IPropertyCache> cache, std::shared_ptr<IPropertyDelegate> propertyDelegate);
  static void Reset();

  static std::string GetString(const PropertyKey& key, std::string defaultValue = "");
  static int32_t GetInt(const PropertyKey& key, int32_t defaultValue = 0);
  static int64_t GetLong(const PropertyKey& key, int64_t defaultValue = 0);
  static double GetDouble(const PropertyKey& key, double defaultValue = 0);
  static bool GetBool(const PropertyKey& key, bool defaultValue = false);

  static void SetString(const PropertyKey& key, std::string value);
  static void SetInt(const PropertyKey& key, int32_t value);
  static void SetLong(const PropertyKey& key, int64_t value);
  static void SetDouble(const PropertyKey& key, double value);
  static void SetBool(const PropertyKey& key, bool value);

  // The cached number; when missing or not a number (warned), the factory's, stored.
  static int32_t GetOrCreateInt(const PropertyKey& key, const std::function<int32_t()>& factory);
  static int64_t GetOrCreateLong(const PropertyKey& key, const std::function<int64_t()>& factory);
  static double GetOrCreateDouble(const PropertyKey& key, const std::function<double()>& factory);

  IPropertyCache& Cache() const { return *_cache; }
  IPropertyDelegate& Delegate() const { return *_delegate; }

 private:
  MavoProperty(std::shared_ptr<IPropertyCache> cache, std::shared_ptr<IPropertyDelegate> propertyDelegate)
      : _cache(std::move(cache)), _delegate(std::move(propertyDelegate)) {}
  static void Set(const PropertyKey& key, std::string value, const char* dormantText,
                  const std::function<engine::Task<bool>(IPropertyDelegate&)>& persist);
  static std::optional<std::string> Find(const PropertyKey& key);

  std::shared_ptr<IPropertyCache> _cache;
  std::shared_ptr<IPropertyDelegate> _delegate;
};

}  // namespace mavo::sdk::framework::storage
