#pragma once
// A record's JSON objects from its field list (RecordFields.h): one form's fields and constants
// under their stored names, in list order. The JSON form of a record and its cloud document (a
// map of field name to value) are both such objects.
//
// Writing: numbers, true/false, texts; enumerations as their numbers; lists as arrays; a record
// inside as an object of the same form; an absent optional as null, except an absent list, which
// is written as an empty list (a list the record creates on first use).
//
// Reading is lenient, as stored copies are read: one written by another version may lack or
// retype a field and the rest still counts. A member missing, null or of another kind leaves its
// field as it is, a whole number must fit its field, and a list keeps the elements of the right
// kind. Constants are never read back.
//
// This header pulls in the JSON library; include it only where records are converted.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/storage/Json.h"
#include "engine/storage/RecordFields.h"

namespace engine {

template <class T>
Json RecordToJson(const T& record, RecordForms form = RecordForms::Json);
template <class T>
void RecordFromJson(const Json& object, T& record, RecordForms form = RecordForms::Json);

namespace record_json_detail {

using json_detail::IsOptional;
using json_detail::IsVector;

template <class T>
class Writer;

// A record inside a record: it has a field list of its own.
template <class V>
concept Nested = requires(Writer<V>& writer) { V::DescribeRecord(writer); };

template <class V>
Json Write(const V& value, RecordForms form) {
  if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, std::string>) {
    return Json(value);
  } else if constexpr (std::is_enum_v<V>) {
    return Json(static_cast<std::underlying_type_t<V>>(value));
  } else if constexpr (std::is_same_v<V, float>) {
    return Json(json_detail::FloatForJson(value));
  } else if constexpr (std::is_arithmetic_v<V>) {
    return Json(value);
  } else if constexpr (IsOptional<V>::value) {
    if (value) return Write(*value, form);
    return IsVector<typename V::value_type>::value ? Json::array() : Json(nullptr);
  } else if constexpr (IsVector<V>::value) {
    Json list = Json::array();
    for (const auto& element : value) list.push_back(Write(element, form));
    return list;
  } else {
    static_assert(Nested<V>, "a field kind the JSON form cannot hold");
    return RecordToJson(value, form);
  }
}

// True when `json` held a value of the field's kind, which is then in `out`.
template <class V>
bool Read(const Json& json, V& out, RecordForms form) {
  if constexpr (std::is_same_v<V, bool>) {
    if (!json.is_boolean()) return false;
    out = json.get<bool>();
  } else if constexpr (std::is_same_v<V, std::string>) {
    if (!json.is_string()) return false;
    out = json.get<std::string>();
  } else if constexpr (std::is_enum_v<V>) {
    std::underlying_type_t<V> number{};
    if (!Read(json, number, form)) return false;
    out = static_cast<V>(number);
  } else if constexpr (std::is_integral_v<V>) {
    if (json.is_number_unsigned()) {
      const auto number = json.get<std::uint64_t>();
      if (!std::in_range<V>(number)) return false;
      out = static_cast<V>(number);
    } else if (json.is_number_integer()) {
      const auto number = json.get<std::int64_t>();
      if (!std::in_range<V>(number)) return false;
      out = static_cast<V>(number);
    } else {
      return false;
    }
  } else if constexpr (std::is_floating_point_v<V>) {
    if (!json.is_number()) return false;
    const double number = json.get<double>();
    if (std::isfinite(number) && std::abs(number) > static_cast<double>(std::numeric_limits<V>::max())) return false;
    out = static_cast<V>(number);
  } else if constexpr (IsOptional<V>::value) {
    if (json.is_null()) return false;
    typename V::value_type inner = out.value_or(typename V::value_type{});
    if (!Read(json, inner, form)) return false;
    out = std::move(inner);
  } else if constexpr (IsVector<V>::value) {
    if (!json.is_array()) return false;
    V list;
    list.reserve(json.size());
    for (const auto& element : json) {
      typename V::value_type item{};
      if (Read(element, item, form)) list.push_back(std::move(item));
    }
    out = std::move(list);
  } else {
    static_assert(Nested<V>, "a field kind the JSON form cannot hold");
    if (!json.is_object()) return false;
    RecordFromJson(json, out, form);
  }
  return true;
}

template <class T>
class Writer : public RecordFieldWalker<Writer<T>> {
 public:
  Writer(const T& record, RecordForms form) : RecordFieldWalker<Writer<T>>(form), _record(record) {}
  template <class V, class C>
  void OnField(std::string_view name, V C::*member) {
    JsonAppendUnique(object, std::string(name), Write(_record.*member, this->Form()));
  }
  template <class V>
  void OnConstant(std::string_view name, const V& value) {
    JsonAppendUnique(object, std::string(name), Write(value, this->Form()));
  }
  Json object = Json::object();

 private:
  const T& _record;
};

template <class T>
class Reader : public RecordFieldWalker<Reader<T>> {
 public:
  Reader(const Json& object, T& record, RecordForms form)
      : RecordFieldWalker<Reader<T>>(form), _object(object), _record(record) {}
  template <class V, class C>
  void OnField(std::string_view name, V C::*member) {
    auto it = _object.find(std::string(name));
    if (it != _object.end()) Read(*it, _record.*member, this->Form());
  }

 private:
  const Json& _object;
  T& _record;
};

}  // namespace record_json_detail

template <class T>
Json RecordToJson(const T& record, RecordForms form) {
  record_json_detail::Writer<T> writer(record, form);
  T::DescribeRecord(writer);
  return std::move(writer.object);
}

// Not an object: the record stays as it is.
template <class T>
void RecordFromJson(const Json& object, T& record, RecordForms form) {
  if (!object.is_object()) return;
  record_json_detail::Reader<T> reader(object, record, form);
  T::DescribeRecord(reader);
}

}  // namespace engine
