#pragma once
// The app's remote-configuration defaults: values by key (JSON texts, numbers or flags), the keys
// read in place of others, and process-wide runtime defaults that apps register at start. A lookup
// takes the runtime default first, then the app's own default, and succeeds only when the value
// is of the type asked for (whole numbers of any width count as one type, real numbers as another).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/utils/ObjectValue.h"

namespace mavo::sdk::framework {

class RemoteConfigSpec {
 public:
  RemoteConfigSpec() = default;
  RemoteConfigSpec(ObjectMap defaultValues, std::map<std::string, std::string> convertedKeys)
      : _defaultValues(std::move(defaultValues)), _convertedKeys(convertedKeys.begin(), convertedKeys.end()) {
    for (const auto& [name, key] : _convertedKeys) _convertedLengths |= LengthBit(name.size());
  }

  const ObjectMap& DefaultValues() const { return _defaultValues; }
  const std::map<std::string, std::string, std::less<>>& ConvertedKeys() const { return _convertedKeys; }
  // The key actually read for `name`.
  std::string Key(std::string_view name) const { return std::string(KeyView(name)); }
  // The same as a view: of this entry's converted key, else of `name` itself.
  std::string_view KeyView(std::string_view name) const {
    // Few names are converted: a name of no converted name's length needs no lookup.
    if (!(_convertedLengths & LengthBit(name.size()))) return name;
    auto it = _convertedKeys.find(name);
    return it != _convertedKeys.end() ? std::string_view(it->second) : name;
  }

  template <class T>
  bool TryGetDefaultValue(std::string_view key, T& value) const {
    if (TryGetRuntimeValue(key, value)) return true;
    auto it = _defaultValues.find(std::string(key));
    return it != _defaultValues.end() && As(it->second, value);
  }

  static void RegisterRuntimeDefaultValue(std::string key, ObjectValue value);
  static void ClearRuntimeDefaultValue(std::string_view key);
  static ObjectMap GetRuntimeDefaultValues();
  static std::optional<ObjectValue> GetRuntimeDefaultValue(std::string_view key);
  template <class T>
  static bool TryGetRuntimeValue(std::string_view key, T& value) {
    auto found = GetRuntimeDefaultValue(key);
    return found && As(*found, value);
  }
  // Every runtime default gone (tests).
  static void ClearRuntimeDefaultValues();

  // The value as a T when it is one.
  static bool As(const ObjectValue& v, bool& out);
  static bool As(const ObjectValue& v, int64_t& out);
  static bool As(const ObjectValue& v, int32_t& out);
  static bool As(const ObjectValue& v, double& out);
  static bool As(const ObjectValue& v, std::string& out);

 private:
  static std::uint64_t LengthBit(std::size_t length) { return std::uint64_t{1} << (length % 64); }

  ObjectMap _defaultValues;
  std::map<std::string, std::string, std::less<>> _convertedKeys;
  std::uint64_t _convertedLengths = 0;  // LengthBit of each converted name
};

}  // namespace mavo::sdk::framework
