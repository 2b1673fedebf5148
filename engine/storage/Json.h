#pragma once
// JSON for records: declare a record's fields once, get both directions.
//
//   struct Settings { int volume = 7; std::string name = "x"; Mode mode = Mode::A; };
//   SPOTDIFF_JSON_FIELDS(Settings, volume, name, mode)      // same namespace as Settings
//
//   std::string text = engine::ToJson(settings, /*pretty=*/true);
//   std::optional<Settings> back = engine::FromJson<Settings>(text, &error);
//
// Reading keeps a record's own values for members absent from the text (so a new
// record gets its constructor values), ignores members it does not know, and fails
// on a member of the wrong type. Enumerations are numbers. Field order is kept on
// output. Nothing here throws to the caller.
//
// Two flavours:
//   ToJson / FromJson             the general one: compact, or indented by 2 when pretty;
//                                 any JSON value at the top (null reads as a failure).
//   ToEngineJson / FromEngineJson the engine utility's: compact, or indented by 4 when
//                                 pretty; the top level must be an object.
//
// This header pulls in the JSON library; include it only where JSON is handled.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::ordered_json;

// Deeper input is refused before parsing (the parser recurses once per level).
inline constexpr int kJsonMaxDepth = 256;

// True when arrays and objects in `text` nest deeper than maxDepth (strings are skipped).
bool JsonNestingExceeds(std::string_view text, int maxDepth = kJsonMaxDepth);

// Parses one JSON value; on failure gives nullopt and, when asked, the reason. Every text from
// outside (the network, a file) is read through this or the forms below: the depth limit keeps a
// hostile text from overflowing the stack here or in a later dump.
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr);
// The same, a text that cannot be read giving a discarded value, for code that tests the type.
Json ParseJsonOrDiscarded(std::string_view text);
// The same, throwing std::invalid_argument with the reason, for code inside a try.
Json ParseJsonOrThrow(std::string_view text);
// The same bounds for code that holds the library's unordered form.
nlohmann::json ParsePlainJsonOrDiscarded(std::string_view text, std::string* error = nullptr);

// For a damaged text (cut short, or broken partway): the values that were complete before the first
// error, and the reason in `error`. Arrays left open keep their complete items; objects left open
// are left out but for the outermost, as the member they lack may be the one that matters. The
// whole value when the text is sound; nullopt when the error comes before any array or object opened.
std::optional<Json> ParseJsonCompleteValues(std::string_view text, std::string* error = nullptr);

// Adds a member without looking for an existing one of that name (an ordered object's lookup is
// linear): for building large objects whose keys are known to be distinct.
void JsonAppendUnique(Json& object, std::string key, Json value);

// indent < 0: one line without spaces. Invalid UTF-8 in strings is replaced, never thrown.
std::string DumpJson(const Json& value, int indent = -1);

// A value that could not be read, with the path of the member that held it ("items[2].name").
class JsonFieldError : public std::runtime_error {
 public:
  JsonFieldError(std::string path, std::string reason)
      : std::runtime_error(path.empty() ? reason : path + ": " + reason),
        _path(std::move(path)),
        _reason(std::move(reason)) {}
  explicit JsonFieldError(std::string reason) : JsonFieldError(std::string(), std::move(reason)) {}

  const std::string& Path() const { return _path; }
  const std::string& Reason() const { return _reason; }
  // The same failure seen from the member or element that contains it.
  JsonFieldError Within(std::string_view outer) const {
    std::string path(outer);
    if (!_path.empty()) path += (_path.front() == '[' ? "" : ".") + _path;
    return JsonFieldError(std::move(path), _reason);
  }

 private:
  std::string _path;
  std::string _reason;
};

namespace json_detail {

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Short decimal form of a float, so 0.1f is written as 0.1 rather than its double expansion.
inline double FloatForJson(float value) {
  if (!std::isfinite(value)) return static_cast<double>(value);
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
  *result.ptr = '\0';
  return std::strtod(buffer, nullptr);
}

// Called at the start of a record's from_json: null keeps the record as it is.
template <typename BasicJsonType>
bool BeginRecord(const BasicJsonType& j, const char* typeName) {
  if (j.is_null()) return false;
  if (!j.is_object()) {
    throw JsonFieldError(std::string("expected an object for ") + typeName + ", got " + j.type_name());
  }
  return true;
}

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <typename T>
struct IsStringMap : std::false_type {};
template <typename T, typename C, typename A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};

[[noreturn]] inline void WrongType(const char* expected, const char* got) {
  throw JsonFieldError(std::string("expected ") + expected + ", got " + got);
}

// Whole numbers are range-checked here: the library's own conversion wraps out-of-range
// integers and has undefined behaviour for out-of-range decimals.
template <typename V, typename BasicJsonType>
V ReadWholeNumber(const BasicJsonType& j) {
  if (j.is_number_unsigned()) {
    auto n = j.template get<std::uint64_t>();
    if (!std::in_range<V>(n)) throw JsonFieldError("number " + std::to_string(n) + " is out of range");
    return static_cast<V>(n);
  }
  if (j.is_number_integer()) {
    auto n = j.template get<std::int64_t>();
    if (!std::in_range<V>(n)) throw JsonFieldError("number " + std::to_string(n) + " is out of range");
    return static_cast<V>(n);
  }
  if (j.is_number_float()) {
    double d = j.template get<double>();
    double low = static_cast<double>(std::numeric_limits<V>::min());
    double high = static_cast<double>(std::numeric_limits<V>::max()) + 1.0;
    if (!(d >= low && d < high) || d != std::trunc(d)) {
      throw JsonFieldError("number " + j.dump() + " is not a whole number in range");
    }
    return static_cast<V>(d);
  }
  WrongType("a whole number", j.type_name());
}

template <typename BasicJsonType, typename V>
void ReadValue(const BasicJsonType& j, V& out) {
  if constexpr (std::is_same_v<V, bool>) {
    if (!j.is_boolean()) WrongType("true or false", j.type_name());
    out = j.template get<bool>();
  } else if constexpr (std::is_enum_v<V>) {
    out = static_cast<V>(ReadWholeNumber<std::underlying_type_t<V>>(j));
  } else if constexpr (std::is_integral_v<V>) {
    out = ReadWholeNumber<V>(j);
  } else if constexpr (std::is_floating_point_v<V>) {
    if (!j.is_number()) WrongType("a number", j.type_name());
    double d = j.template get<double>();
    if (std::abs(d) > static_cast<double>(std::numeric_limits<V>::max())) {
      throw JsonFieldError("number " + j.dump() + " is out of range");
    }
    out = static_cast<V>(d);
  } else if constexpr (IsOptional<V>::value) {
    if (j.is_null()) {
      out.reset();
    } else {
      typename V::value_type inner = out.value_or(typename V::value_type{});
      ReadValue(j, inner);
      out = std::move(inner);
    }
  } else if constexpr (IsVector<V>::value) {
    if (!j.is_array()) WrongType("an array", j.type_name());
    V items;
    items.reserve(j.size());
    std::size_t index = 0;
    for (const auto& element : j) {
      typename V::value_type item{};
      try {
        ReadValue(element, item);
      } catch (const JsonFieldError& e) {
        throw e.Within("[" + std::to_string(index) + "]");
      } catch (const std::exception& e) {
        throw JsonFieldError("[" + std::to_string(index) + "]", e.what());
      }
      items.push_back(std::move(item));
      ++index;
    }
    out = std::move(items);
  } else if constexpr (IsStringMap<V>::value) {
    if (!j.is_object()) WrongType("an object", j.type_name());
    V entries;
    for (auto it = j.begin(); it != j.end(); ++it) {
      typename V::mapped_type item{};
      try {
        ReadValue(it.value(), item);
      } catch (const JsonFieldError& e) {
        throw e.Within(it.key());
      } catch (const std::exception& e) {
        throw JsonFieldError(it.key(), e.what());
      }
      entries.insert_or_assign(it.key(), std::move(item));
    }
    out = std::move(entries);
  } else {
    j.get_to(out);
  }
}

}  // namespace json_detail

// For hand-written to_json/from_json (members whose JSON name differs from the field's).
template <typename BasicJsonType, typename V>
void JsonWriteMember(BasicJsonType& j, const char* name, const V& field) {
  if constexpr (std::is_same_v<V, float>) {
    j[name] = json_detail::FloatForJson(field);
  } else {
    j[name] = field;
  }
}

// Leaves `field` as it is when the member is absent (or null, unless the field is optional).
template <typename BasicJsonType, typename V>
void JsonReadMember(const BasicJsonType& j, const char* name, V& field) {
  auto it = j.find(name);
  if (it == j.end()) return;
  if (it->is_null() && !json_detail::IsOptional<V>::value) return;
  try {
    json_detail::ReadValue(*it, field);
  } catch (const JsonFieldError& e) {
    throw e.Within(name);
  } catch (const std::exception& e) {
    throw JsonFieldError(name, e.what());
  }
}

namespace json_detail {

inline void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

template <typename T>
bool ReadInto(std::string_view text, T& target, bool requireObject, std::string* error) {
  std::optional<Json> parsed = ParseJson(text, error);
  if (!parsed) return false;
  if (parsed->is_null()) {
    SetError(error, "the text holds null, not a value");
    return false;
  }
  if (requireObject && !parsed->is_object()) {
    SetError(error, std::string("expected a JSON object, got ") + parsed->type_name());
    return false;
  }
  try {
    T value = target;  // a failure half-way must leave the target as it was
    ReadValue(*parsed, value);
    target = std::move(value);
    return true;
  } catch (const std::exception& e) {
    SetError(error, e.what());
    return false;
  }
}

template <typename T>
std::string Write(const T& obj, int indent) {
  try {
    Json j;
    if constexpr (std::is_same_v<T, float>) {
      j = FloatForJson(obj);
    } else {
      j = obj;
    }
    return DumpJson(j, indent);
  } catch (const std::exception&) {
    return {};  // only a failed allocation gets here
  }
}

}  // namespace json_detail

template <typename T>
std::string ToJson(const T& obj, bool pretty = false) {
  return json_detail::Write(obj, pretty ? 2 : -1);
}

template <typename T>
std::string ToEngineJson(const T& obj, bool pretty = false) {
  return json_detail::Write(obj, pretty ? 4 : -1);
}

// Fills an existing object: members absent from the text keep the object's values.
template <typename T>
bool FromJsonInto(std::string_view text, T& target, std::string* error = nullptr) {
  return json_detail::ReadInto(text, target, false, error);
}

template <typename T>
bool FromEngineJsonInto(std::string_view text, T& target, std::string* error = nullptr) {
  return json_detail::ReadInto(text, target, true, error);
}

template <typename T>
std::optional<T> FromJson(std::string_view text, std::string* error = nullptr) {
  T value{};
  if (!FromJsonInto(text, value, error)) return std::nullopt;
  return value;
}

template <typename T>
std::optional<T> FromEngineJson(std::string_view text, std::string* error = nullptr) {
  T value{};
  if (!FromEngineJsonInto(text, value, error)) return std::nullopt;
  return value;
}

}  // namespace engine

// An empty optional is null; null reads as an empty optional.
namespace nlohmann {
template <typename T>
struct adl_serializer<std::optional<T>> {
  template <typename BasicJsonType>
  static void to_json(BasicJsonType& j, const std::optional<T>& value) {
    if (value) {
      j = *value;
    } else {
      j = nullptr;
    }
  }
  template <typename BasicJsonType>
  static void from_json(const BasicJsonType& j, std::optional<T>& value) {
    if (j.is_null()) {
      value.reset();
    } else {
      T inner = value.value_or(T{});
      j.get_to(inner);
      value = std::move(inner);
    }
  }
};
}  // namespace nlohmann

#define SPOTDIFF_JSON_WRITE_MEMBER(field) ::engine::JsonWriteMember(spotdiff_json_j, #field, spotdiff_json_t.field);
#define SPOTDIFF_JSON_READ_MEMBER(field) ::engine::JsonReadMember(spotdiff_json_j, #field, spotdiff_json_t.field);

#define SPOTDIFF_JSON_CONVERSIONS(Specifier, Type, ...)                                                  \
  template <typename BasicJsonType,                                                                      \
            std::enable_if_t<::nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>          \
  Specifier void to_json(BasicJsonType& spotdiff_json_j, const Type& spotdiff_json_t) {                  \
    spotdiff_json_j = BasicJsonType::object();                                                           \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(SPOTDIFF_JSON_WRITE_MEMBER, __VA_ARGS__))                   \
  }                                                                                                      \
  template <typename BasicJsonType,                                                                      \
            std::enable_if_t<::nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>          \
  Specifier void from_json(const BasicJsonType& spotdiff_json_j, Type& spotdiff_json_t) {                \
    if (!::engine::json_detail::BeginRecord(spotdiff_json_j, #Type)) return;                             \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(SPOTDIFF_JSON_READ_MEMBER, __VA_ARGS__))                    \
  }

// At namespace scope, in the record's own namespace; public fields, in output order.
#define SPOTDIFF_JSON_FIELDS(Type, ...) SPOTDIFF_JSON_CONVERSIONS(inline, Type, __VA_ARGS__)
// Inside the class, for records with private fields.
#define SPOTDIFF_JSON_FRIEND_FIELDS(Type, ...) SPOTDIFF_JSON_CONVERSIONS(friend, Type, __VA_ARGS__)
