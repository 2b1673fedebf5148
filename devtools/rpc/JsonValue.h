#pragma once
// The values the bridge's JSON reader produces and its writer accepts: null, boolean, string,
// 32- and 64-bit signed integers, 64-bit float, object (string keys in insertion order) and
// array. A whole number keeps the width it was read or made with (7 is 32-bit, 5000000000 is
// 64-bit), because the writer and the request-id rules tell them apart from floats.
//
// Objects keep their members in a vector; setting an existing key replaces its value in place.
// Past a handful of members they keep a hash index beside it, so an object of many members
// (a hostile message) still reads in linear time.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace devtools {

class JsonValue;
using JsonArray = std::vector<JsonValue>;

class JsonObject {
 public:
  using Member = std::pair<std::string, JsonValue>;

  JsonObject();
  JsonObject(std::initializer_list<Member> members);
  JsonObject(const JsonObject& other);
  JsonObject(JsonObject&& other) noexcept;
  JsonObject& operator=(const JsonObject& other);
  JsonObject& operator=(JsonObject&& other) noexcept;
  ~JsonObject();

  std::size_t size() const;
  bool empty() const;
  std::vector<Member>::const_iterator begin() const;
  std::vector<Member>::const_iterator end() const;

  const JsonValue* Find(std::string_view key) const;
  JsonValue* Find(std::string_view key);
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  // Replaces the value of an existing key where it stands, else appends the member.
  void Set(std::string key, JsonValue value);

  // Members in the same order with equal values.
  bool operator==(const JsonObject& other) const;

 private:
  std::ptrdiff_t IndexOf(std::string_view key) const;
  void RebuildIndex();
  void IndexAppended();

  std::vector<Member> _members;
  // Open-addressing table of member positions + 1 (0: empty slot); empty while the object is small.
  std::vector<uint32_t> _index;
};

class JsonValue {
 public:
  enum class Kind { Null, Bool, Int32, Int64, Double, String, Array, Object };

  JsonValue() = default;
  JsonValue(std::nullptr_t) {}
  JsonValue(bool value) : _value(value) {}
  // Whole numbers: types of up to 32 bits give a 32-bit integer, wider ones a 64-bit integer.
  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
  JsonValue(T value) {
    if constexpr (sizeof(T) < 4 || (sizeof(T) == 4 && std::is_signed_v<T>)) {
      _value = static_cast<int32_t>(value);
    } else {
      _value = static_cast<int64_t>(value);
    }
  }
  JsonValue(double value) : _value(value) {}
  JsonValue(float value) : _value(static_cast<double>(value)) {}
  // A single character is a one-character string.
  JsonValue(char value) : _value(std::string(1, value)) {}
  JsonValue(const char* value) : _value(std::string(value)) {}
  JsonValue(std::string value) : _value(std::move(value)) {}
  JsonValue(std::string_view value) : _value(std::string(value)) {}
  JsonValue(JsonArray value) : _value(std::move(value)) {}
  JsonValue(JsonObject value) : _value(std::move(value)) {}

  Kind GetKind() const { return static_cast<Kind>(_value.index()); }
  bool IsNull() const { return GetKind() == Kind::Null; }
  bool IsBool() const { return GetKind() == Kind::Bool; }
  bool IsString() const { return GetKind() == Kind::String; }
  bool IsArray() const { return GetKind() == Kind::Array; }
  bool IsObject() const { return GetKind() == Kind::Object; }
  bool IsInteger() const { return GetKind() == Kind::Int32 || GetKind() == Kind::Int64; }
  bool IsNumber() const { return IsInteger() || GetKind() == Kind::Double; }

  // The held value; std::bad_variant_access for another kind.
  bool AsBool() const { return std::get<bool>(_value); }
  int32_t AsInt32() const { return std::get<int32_t>(_value); }
  int64_t AsInt64() const;  // either integer width
  double AsDouble() const;  // any number
  const std::string& AsString() const { return std::get<std::string>(_value); }
  const JsonArray& AsArray() const { return std::get<JsonArray>(_value); }
  JsonArray& AsArray() { return std::get<JsonArray>(_value); }
  const JsonObject& AsObject() const { return std::get<JsonObject>(_value); }
  JsonObject& AsObject() { return std::get<JsonObject>(_value); }

  // The member `key` of an object; null for a missing member or a value that is no object.
  const JsonValue* Find(std::string_view key) const { return IsObject() ? AsObject().Find(key) : nullptr; }

  // The value's culture-independent text: a string as it is, "True"/"False", numbers as the
  // writer writes them, "null" for null, and the JSON text of arrays and objects.
  std::string Text() const;
  // "Null", "Boolean", "Int32", "Int64", "Double", "String", "Array", "Object".
  static const char* KindName(Kind kind);

  // Same kind and equal value (so 7 and 7.0 differ).
  bool operator==(const JsonValue& other) const { return _value == other._value; }

 private:
  std::variant<std::monostate, bool, int32_t, int64_t, double, std::string, JsonArray, JsonObject> _value;
};

// Here, where the member type is complete.
inline std::size_t JsonObject::size() const { return _members.size(); }
inline bool JsonObject::empty() const { return _members.empty(); }
inline std::vector<JsonObject::Member>::const_iterator JsonObject::begin() const { return _members.begin(); }
inline std::vector<JsonObject::Member>::const_iterator JsonObject::end() const { return _members.end(); }

}  // namespace devtools
