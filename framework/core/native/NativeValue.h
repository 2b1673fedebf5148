#pragma once
// A plain value converted from the Android side (or made for it): nothing, a flag, a 32- or
// 64-bit integer, a 32- or 64-bit float, a text, a list of values or a text-keyed map of values.
// Read without the seam: the native call gate's replies, the ad plug-in's event maps and the
// SQLite plug-in's answers all arrive as one of these.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace mavo::varozu::platform::native {

class NativeValue;
using NativeList = std::vector<NativeValue>;
using NativeMap = std::map<std::string, NativeValue, std::less<>>;

class NativeValue {
 public:
  using Storage = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, NativeList, NativeMap>;

  NativeValue() noexcept = default;
  NativeValue(std::nullptr_t) noexcept {}
  NativeValue(bool value) noexcept : _value(value) {}
  NativeValue(int32_t value) noexcept : _value(value) {}
  NativeValue(int64_t value) noexcept : _value(value) {}
  NativeValue(float value) noexcept : _value(value) {}
  NativeValue(double value) noexcept : _value(value) {}
  NativeValue(std::string value) noexcept : _value(std::move(value)) {}
  NativeValue(std::string_view value) : _value(std::string(value)) {}
  NativeValue(const char* value) : _value(std::string(value)) {}
  NativeValue(NativeList value) noexcept : _value(std::move(value)) {}
  NativeValue(NativeMap value) noexcept : _value(std::move(value)) {}

  bool IsNull() const noexcept { return std::holds_alternative<std::monostate>(_value); }
  template <class T>
  bool Is() const noexcept {
    return std::holds_alternative<T>(_value);
  }
  template <class T>
  const T* If() const noexcept {
    return std::get_if<T>(&_value);
  }
  template <class T>
  T* If() noexcept {
    return std::get_if<T>(&_value);
  }
  const Storage& Raw() const noexcept { return _value; }

  // The entry of a map value, or null when this is no map or has no such key.
  const NativeValue* Find(std::string_view key) const;

  // The value's text form, as log lines and contexts show it: "" for nothing, "True"/"False",
  // numbers in the invariant culture, a text as itself, "[a, b]" and "{k=v, k2=v2}".
  std::string ToText() const;
  // The name of the held type: "Null", "Boolean", "Int32", "Int64", "Single", "Double",
  // "String", "List", "Map".
  const char* TypeName() const noexcept;

  bool operator==(const NativeValue& other) const = default;

 private:
  Storage _value;
};

}  // namespace mavo::varozu::platform::native
