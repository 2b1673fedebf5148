#pragma once
// A small order-sensitive hash over lists of numbers or values, kept to 29 bits.
#include <cstdint>
#include <span>

#include "framework/core/utils/ObjectValue.h"

namespace mavo::sdk::framework {

class HashUtils {
 public:
  static constexpr std::uint32_t kSeed = 0x7E370001;

  // h = (hash + value) x 1025 within 29 bits; h XOR (h >> 6).
  static std::uint32_t Combine(std::uint32_t hash, std::uint32_t value);
  // u = hash x 9; ((u XOR ((u AND 0x1FFFF800) >> 11)) x 32769) within 29 bits.
  static std::uint32_t Finish(std::uint32_t hash);

  static std::uint32_t HashIntList(std::span<const std::int32_t> list);
  // Each value's hash code (0 for a null), combined in order.
  static std::uint32_t HashObjects(std::span<const ObjectValue> objects);
  // A value's hash code: a 32-bit integer is itself, a flag 1 or 0, a null 0.
  static std::uint32_t HashCodeOf(const ObjectValue& value);
};

}  // namespace mavo::sdk::framework
