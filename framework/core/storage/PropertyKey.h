#pragma once
// The key of one stored property: a name in a group ("mavo" unless given), joined as
// group + "@" + name, with a tag that selects sets of keys, a usage, a scope (the signed-in
// account's, or the device's, shared by every account) and a sync mark. Keys compare by their
// combined key and are cheap to copy.
//
// Every factory registers the key process-wide; a combined key registered again with another
// scope or usage logs "Key <name> already exists with different scope or usage" (tag
// "PropertyKey"), and the new definition replaces the old one.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mavo::sdk::framework::storage {

enum class PropertyUsage : int32_t { General = 0, Setting = 1 };
enum class PropertyScope : int32_t { Isolation = 0, Device = 1 };

// One row of the table "properties".
struct PropertyEntity {
  std::string k;
  std::string v;
  std::string g;
  int32_t u = 0;
  std::string t;
  int32_t s = 0;
  int64_t upt = 0;
};

class PropertyKey {
 public:
  static constexpr const char* DefaultGroup = "mavo";

  // An empty key (no name, no group).
  PropertyKey();

  static PropertyKey General(std::string name, std::string tag = "", std::string group = DefaultGroup, bool sync = false);
  static PropertyKey Setting(std::string name, std::string tag = "", std::string group = DefaultGroup, bool sync = false);
  static PropertyKey DeviceScopeGeneral(std::string name, std::string tag = "", std::string group = DefaultGroup,
                                        bool sync = false);
  static PropertyKey DeviceScopeSetting(std::string name, std::string tag = "", std::string group = DefaultGroup,
                                        bool sync = false);
  static PropertyKey Create(std::string name, std::string group, std::string tag, PropertyUsage usage,
                            PropertyScope scope, bool sync);
  // The key a stored row describes (not registered). The row's k must be its group, "@" and a
  // name; std::invalid_argument otherwise.
  static PropertyKey From(const PropertyEntity& entity);
  // The same from a row's cells: its k, g, t, u and s.
  static PropertyKey From(std::string_view k, std::string_view g, std::string_view t, int32_t u, int32_t s);
  static std::string BuildKey(std::string_view group, std::string_view name);
  // The registered definition of a combined key.
  static std::optional<PropertyKey> Registered(std::string_view key);

  const std::string& Name() const { return _data->name; }
  const std::string& Group() const { return *_data->group; }
  const std::string& Tag() const { return *_data->tag; }
  PropertyUsage Usage() const { return _data->usage; }
  PropertyScope Scope() const { return _data->scope; }
  bool Sync() const { return _data->sync; }
  const std::string& Key() const { return _data->key; }
  bool IsDeviceSharedProperty() const { return _data->scope == PropertyScope::Device; }
  bool IsSyncProperty() const { return _data->sync; }

  // "#name#[group](tag)".
  std::string ToString() const;

  bool operator==(const PropertyKey& other) const { return Key() == other.Key(); }
  bool operator<(const PropertyKey& other) const { return Key() < other.Key(); }

 private:
  // A loaded store holds one per stored key: groups and tags, few and shared by many keys, are
  // kept once for the process.
  struct Data {
    std::string name;
    std::string key;
    const std::string* group;
    const std::string* tag;
    PropertyUsage usage = PropertyUsage::General;
    PropertyScope scope = PropertyScope::Isolation;
    bool sync = false;
  };
  explicit PropertyKey(std::shared_ptr<const Data> data) : _data(std::move(data)) {}
  std::shared_ptr<const Data> _data;
};

}  // namespace mavo::sdk::framework::storage

template <>
struct std::hash<mavo::sdk::framework::storage::PropertyKey> {
  std::size_t operator()(const mavo::sdk::framework::storage::PropertyKey& key) const noexcept {
    return std::hash<std::string>()(key.Key());
  }
};
