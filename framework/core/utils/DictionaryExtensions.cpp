/*
 * Turns maps of loosely typed values into text and filtered copies. TextOf gives the text of one
 * value, and both the full dump and the string dictionary build on it. Floating-point numbers go
 * through Shortest, which takes the digits and exponent from to_chars and lays them out itself, so
 * the output does not depend on the locale.
 */
#include "framework/core/utils/DictionaryExtensions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace mavo::sdk::framework {
namespace {

// Shortest round-trip digits, written in fixed notation unless the decimal exponent is at least
// `maxFixedExponent` or below -5 (the general number format of the platform's runtime).
template <class T>
std::string Shortest(T value, int maxFixedExponent) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  if (ec != std::errc()) return "0";
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  const auto e = text.find('e');
  std::string digits;
  // Dropping the point leaves bare digits: 123.45 arrives as "1.2345e+02" and becomes "12345" with
  // exponent 2.
  for (char c : text.substr(0, e))
    if (c != '.') digits += c;
  const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  std::string out = negative ? "-" : "";
  // For a double, 1e15 prints as "1E+15" and 0.000001 as "1E-06", while 0.00001 has exponent -5
  // and stays fixed.
  if (exponent >= maxFixedExponent || exponent < -5) {
    out += digits.front();
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += exponent < 0 ? "E-" : "E+";
    std::string magnitude = std::to_string(std::abs(exponent));
    if (magnitude.size() < 2) magnitude = "0" + magnitude;
    return out + magnitude;
  }
  if (exponent < 0) {
    // 0.00012 has digits "12" and exponent -4, so three zeros follow the point.
    out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else if (static_cast<std::size_t>(exponent) + 1 >= digits.size()) {
    // The digits end before the units place: "12" with exponent 3 needs two zeros to make 1200.
    out += digits + std::string(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0');
  } else {
    // The point goes after exponent + 1 digits: "12345" with exponent 2 gives "123.45".
    out += digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
           digits.substr(static_cast<std::size_t>(exponent) + 1);
  }
  return out;
}

}  // namespace

std::string DictionaryExtensions::InvariantText(double value) { return Shortest(value, 15); }
std::string DictionaryExtensions::InvariantText(float value) { return Shortest(value, 7); }

std::string DictionaryExtensions::TextOf(const ObjectValue& value) {
  return std::visit(
      [](const auto& held) -> std::string {
        using T = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          // An empty value gives empty text here; GetSafeValue throws for a null instead.
          return {};
        } else {
          return TextOf(held);
        }
      },
      value);
}

std::string DictionaryExtensions::ToFullString(const ObjectMap& map) {
  std::string text = "{";
  // The separator follows the last entry too, so the text of a non-empty map ends in ", }".
  for (const auto& [key, value] : map) text += key + ": " + TextOf(value) + ", ";
  return text + "}";
}

ObjectMap DictionaryExtensions::FilterOutNulls(const ObjectMap& parameters, const ValueConverter& converter) {
  ObjectMap result;
  for (const auto& [key, value] : parameters) {
    if (IsNull(value)) continue;
    std::optional<ObjectValue> converted;
    if (converter) converted = converter(key, value);
    // Without a converter, or when it returns no value, the original value is kept.
    result.emplace(key, converted ? std::move(*converted) : value);
  }
  return result;
}

std::string DictionaryExtensions::GetSafeValue(const ObjectValue& value) {
  if (IsNull(value)) throw std::invalid_argument("value");
  return TextOf(value);
}

std::map<std::string, std::string> DictionaryExtensions::ToStringDictionary(const ObjectMap& parameters) {
  std::map<std::string, std::string> result;
  // A single null entry makes the whole conversion throw, so maps that may hold nulls go through
  // FilterOutNulls first.
  for (const auto& [key, value] : parameters) result.emplace(key, GetSafeValue(value));
  return result;
}

}  // namespace mavo::sdk::framework
