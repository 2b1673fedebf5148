/*
 * Serves Fibonacci numbers from a table filled once on first use, and reaches larger indexes by
 * adding onward from its last two elements.
 */
#include "framework/core/utils/MathUtils.h"

#include <stdexcept>

namespace mavo::sdk::framework {

const std::array<std::int64_t, 50>& MathUtils::FibonacciArray() {
  static const std::array<std::int64_t, 50> table = [] {
    std::array<std::int64_t, 50> values{};
    values[0] = 1;
    values[1] = 1;
    for (std::size_t i = 2; i < values.size(); ++i) values[i] = values[i - 1] + values[i - 2];
    return values;
  }();
  return table;
}

std::int64_t MathUtils::Fibonacci(int n, int offset) {
  // Widened before the addition so that n + offset cannot overflow int.
  const long long index = static_cast<long long>(n) + offset;
  if (index < 0) throw std::out_of_range("Fibonacci index must not be negative");
  const auto& table = FibonacciArray();
  if (index < static_cast<long long>(table.size())) return table[static_cast<std::size_t>(index)];
  // Unsigned because signed overflow would be undefined. Index 50 takes one step: 7778742049 +
  // 12586269025 = 20365011074.
  auto before = static_cast<std::uint64_t>(table[table.size() - 2]);
  auto last = static_cast<std::uint64_t>(table[table.size() - 1]);
  for (long long i = static_cast<long long>(table.size()); i <= index; ++i) {
    const std::uint64_t next = before + last;
    before = last;
    last = next;
  }
  return static_cast<std::int64_t>(last);
}

}  // namespace mavo::sdk::framework
