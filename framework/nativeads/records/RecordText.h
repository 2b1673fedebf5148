#pragma once
// Pieces of the records' multi-line log texts.
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace mavo::varozu::ads::plexaads::conversion {

// An optional text as a text form shows it: nothing when there is none.
inline const std::string& OrEmpty(const std::optional<std::string>& text) {
  static const std::string kEmpty;
  return text ? *text : kEmpty;
}

// Fixed-point with 20 decimals ("0.10000000000000000555"), as revenue lines show it.
inline std::string Fixed20(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[400];  // the largest double has 309 digits before the point
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 20);
  return std::string(buffer, result.ptr);
}

}  // namespace mavo::varozu::ads::plexaads::conversion
