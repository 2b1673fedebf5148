#pragma once
// Enumeration values from the texts of converted Android values (the ad plug-in's event maps):
// a member's name (with or without case), or a text of a number. The enumeration declares its
// members beside itself (`EnumMembers`, see framework/core/utils/EnumConvert.h); its name in
// messages is the type's own name without namespaces.
//
//   AdPlatformType platform = ObjectConverter<AdPlatformType>::ConvertToEnumIgnoreCase("max");
//
// A text that names no member fails with `ArgumentException` "<Type> is not a valid enum value"
// on the parameter "source".
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/ExceptionInfo.h"
#include "framework/core/utils/EnumConvert.h"

namespace mavo::varozu::platform::tools {

class ArgumentException : public std::invalid_argument {
 public:
  ArgumentException(const std::string& message, std::string paramName)
      : std::invalid_argument(message), _paramName(std::move(paramName)) {}
  const std::string& ParamName() const { return _paramName; }

 private:
  std::string _paramName;
};

class ArgumentNullException : public ArgumentException {
 public:
  explicit ArgumentNullException(std::string paramName)
      : ArgumentException("Value cannot be null. (Parameter '" + paramName + "')", paramName) {}
};

template <class E>
  requires std::is_enum_v<E>
class ObjectConverter {
 public:
  static E ConvertToEnum(std::string_view source) { return Convert(source, false); }
  static E ConvertToEnumIgnoreCase(std::string_view source) { return Convert(source, true); }
  // Each text in order; the first that fails ends it. A null sequence fails on "sourceCollection".
  static std::vector<E> ConvertToEnumListIgnoreCase(const std::vector<std::string>* sourceCollection) {
    if (!sourceCollection) throw ArgumentNullException("sourceCollection");
    std::vector<E> values;
    values.reserve(sourceCollection->size());
    for (const std::string& text : *sourceCollection) values.push_back(ConvertToEnumIgnoreCase(text));
    return values;
  }
  static std::vector<E> ConvertToEnumListIgnoreCase(const std::vector<std::string>& sourceCollection) {
    return ConvertToEnumListIgnoreCase(&sourceCollection);
  }

  // "AdPlatformType": the type's name without its namespaces.
  static std::string TypeName() {
    std::string name = engine::ExceptionInfo::TypeName(typeid(E));
    const std::size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
  }

 private:
  static bool SameName(std::string_view a, std::string_view b, bool ignoreCase) {
    if (!ignoreCase) return a == b;
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  }

  static E Convert(std::string_view source, bool ignoreCase) {
    while (!source.empty() && std::isspace(static_cast<unsigned char>(source.front()))) source.remove_prefix(1);
    while (!source.empty() && std::isspace(static_cast<unsigned char>(source.back()))) source.remove_suffix(1);
    if (!source.empty()) {
      const char first = source.front();
      if (std::isdigit(static_cast<unsigned char>(first)) || first == '-' || first == '+') {
        // A number names the value with that number, a member or not (as the platform's parsing does).
        std::string_view digits = first == '+' ? source.substr(1) : source;
        std::int64_t number = 0;
        auto [end, code] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (code == std::errc() && end == digits.data() + digits.size()) return static_cast<E>(number);
      } else {
        for (const auto& member : EnumMembers(E{}))
          if (SameName(member.name, source, ignoreCase)) return member.value;
      }
    }
    throw ArgumentException(TypeName() + " is not a valid enum value", "source");
  }
};

}  // namespace mavo::varozu::platform::tools
