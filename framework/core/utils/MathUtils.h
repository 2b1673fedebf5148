#pragma once
// The Fibonacci numbers behind the framework's retry back-off.
#include <array>
#include <cstdint>

namespace mavo::sdk::framework {

class MathUtils {
 public:
  // F(1) ... F(50) = 1, 1, 2, 3, 5, ...
  static const std::array<std::int64_t, 50>& FibonacciArray();

  // Element n + offset, counted from 0, of 1, 1, 2, 3, 5, ...: from the table below index 50,
  // continued by addition past it (wrapping like 64-bit arithmetic beyond F(92)). A negative index is a
  // caller error (std::out_of_range).
  static std::int64_t Fibonacci(int n, int offset = 0);
};

}  // namespace mavo::sdk::framework
