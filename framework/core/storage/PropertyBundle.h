#pragma once
// Property values as stored: texts under keys. Integers and floats are invariant decimal texts,
// flags "1" and "0", and only "1" reads as true. A bundle is the unit of bulk reads and writes.
//
//   PropertyBundle bundle;
//   bundle.SetInt(PropertyKeys::UserRewardedCount(), 3);
//   int n = bundle.GetInt(PropertyKeys::UserRewardedCount(), 0);
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/storage/PropertyKey.h"

namespace mavo::sdk::framework::storage {

class PropertyCodec {
 public:
  static std::string Encode(std::string_view value) { return std::string(value); }
  static std::string Encode(int32_t value) { return std::to_string(value); }
  static std::string Encode(int64_t value) { return std::to_string(value); }
  static std::string Encode(double value);
  static std::string Encode(bool value) { return value ? "1" : "0"; }

  // None for a text that is not a whole number of the type (or not a number).
  static std::optional<int32_t> ToInt(std::string_view text);
  static std::optional<int64_t> ToLong(std::string_view text);
  static std::optional<double> ToDouble(std::string_view text);
  static bool ToBool(std::string_view text) { return text == "1"; }
};

// Copies share their values until one of them changes (a bundle of every stored property
// passes through several tasks at start, and each task's result is a copy).
class PropertyBundle {
 public:
  using Map = std::map<PropertyKey, std::string>;

  PropertyBundle() = default;
  explicit PropertyBundle(Map values) : _values(std::make_shared<Map>(std::move(values))) {}
  static PropertyBundle Empty() { return {}; }

  bool IsEmpty() const { return Values().empty(); }
  bool IsNotEmpty() const { return !Values().empty(); }
  std::size_t Count() const { return Values().size(); }
  bool Contains(const PropertyKey& key) const { return Values().count(key) != 0; }
  void Remove(const PropertyKey& key) {
    if (Contains(key)) Own().erase(key);
  }

  void SetString(const PropertyKey& key, std::string value) { Own()[key] = std::move(value); }
  void SetInt(const PropertyKey& key, int32_t value) { Own()[key] = PropertyCodec::Encode(value); }
  void SetLong(const PropertyKey& key, int64_t value) { Own()[key] = PropertyCodec::Encode(value); }
  void SetDouble(const PropertyKey& key, double value) { Own()[key] = PropertyCodec::Encode(value); }
  void SetBool(const PropertyKey& key, bool value) { Own()[key] = PropertyCodec::Encode(value); }
  // Like SetString, and the key's own definition (tag, usage, scope) replaces the one kept.
  void Put(const PropertyKey& key, std::string value);

  std::optional<std::string> GetString(const PropertyKey& key) const;
  std::string GetString(const PropertyKey& key, std::string defaultValue) const;
  int32_t GetInt(const PropertyKey& key, int32_t defaultValue) const;
  int64_t GetLong(const PropertyKey& key, int64_t defaultValue) const;
  double GetDouble(const PropertyKey& key, double defaultValue) const;
  bool GetBool(const PropertyKey& key, bool defaultValue) const;

  const Map& Values() const { return _values ? *_values : EmptyMap(); }
  Map::const_iterator begin() const { return Values().begin(); }
  Map::const_iterator end() const { return Values().end(); }

 private:
  static const Map& EmptyMap();
  // The values for a change: copied first while another bundle shares them.
  Map& Own();

  std::shared_ptr<Map> _values;
};

}  // namespace mavo::sdk::framework::storage
