#pragma once
// Map helpers of the framework's parameter handling: merging, text forms for log lines,
// dropping null values and turning values into invariant texts.
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "framework/core/utils/ObjectValue.h"

namespace mavo::sdk::framework {

class DictionaryExtensions {
 public:
  // Invariant texts: a decimal point ".", shortest round-trip digits, an exponent ("1E+20") only for
  // very large or small magnitudes; flags as "True"/"False".
  static std::string InvariantText(double value);
  static std::string InvariantText(float value);
  // The value's own text form: a null is "", a text is itself.
  static std::string TextOf(const ObjectValue& value);
  static std::string TextOf(const std::string& value) { return value; }
  static std::string TextOf(std::string_view value) { return std::string(value); }
  static std::string TextOf(const char* value) { return value ? std::string(value) : std::string(); }
  static std::string TextOf(bool value) { return value ? "True" : "False"; }
  template <class T>
    requires std::is_arithmetic_v<T>
  static std::string TextOf(T value) {
    if constexpr (std::is_floating_point_v<T>) {
      return InvariantText(value);
    } else {
      return std::to_string(value);
    }
  }

  // A copy of `dictionary` with every entry of `other` written over it: `other` wins on equal keys.
  template <class Map>
  static Map MergeDictionaries(const Map& dictionary, const Map* other) {
    Map merged = dictionary;
    if (other)
      for (const auto& [key, value] : *other) merged.insert_or_assign(key, value);
    return merged;
  }
  template <class Map>
  static Map MergeDictionaries(const Map& dictionary, const Map& other) {
    return MergeDictionaries(dictionary, &other);
  }

  // "{a: 1, b: 2}"; "{}" for an empty map.
  template <class Map>
    requires(!std::same_as<Map, ObjectMap>)
  static std::string ToFullString(const Map& map) {
    std::string text = "{";
    bool first = true;
    for (const auto& [key, value] : map) {
      if (!first) text += ", ";
      first = false;
      text += TextOf(key);
      text += ": ";
      text += TextOf(value);
    }
    return text + "}";
  }
  // The parameter-map form: every entry, the last included, ends with ", " ("{a: 1, b: 2, }").
  static std::string ToFullString(const ObjectMap& map);

  // Null values dropped; each other value replaced by what `converter` returns for it, when it returns one.
  using ValueConverter = std::function<std::optional<ObjectValue>(const std::string& key, const ObjectValue& value)>;
  static ObjectMap FilterOutNulls(const ObjectMap& parameters, const ValueConverter& converter = {});

  // Numbers in the invariant culture, anything else by its own text form. A null value is a caller
  // error (std::invalid_argument).
  static std::string GetSafeValue(const ObjectValue& value);
  static std::map<std::string, std::string> ToStringDictionary(const ObjectMap& parameters);
};

}  // namespace mavo::sdk::framework
