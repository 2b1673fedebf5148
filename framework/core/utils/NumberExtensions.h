#pragma once
// Clamping for the number types the framework's settings use.
#include <cstdint>
#include <stdexcept>
#include <type_traits>

namespace mavo::sdk::framework {

class NumberExtensions {
 public:
  // min when value < min, max when value > max, else value; min greater than max is an argument error.
  template <class T>
    requires(std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t> || std::is_same_v<T, float> ||
             std::is_same_v<T, double>)
  static T Clamp(T value, T min, T max) {
    if (min > max) throw std::invalid_argument("min must not be greater than max");
    if (value < min) return min;
    if (value > max) return max;
    return value;
  }
};

}  // namespace mavo::sdk::framework
