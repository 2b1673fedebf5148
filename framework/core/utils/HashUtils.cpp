/*
 * Folds a sequence into a 29-bit hash: the running value starts at kSeed, takes in each element's
 * code through Combine in order, and goes through Finish once at the end. An empty list therefore
 * hashes to Finish(kSeed).
 */
#include "framework/core/utils/HashUtils.h"

#include <functional>
#include <string>

namespace mavo::sdk::framework {
namespace {
constexpr std::uint32_t kMask = 0x1FFFFFFF;
}

std::uint32_t HashUtils::Combine(std::uint32_t hash, std::uint32_t value) {
  // Unsigned wrap-around does not disturb the low 29 bits that the mask keeps. Combine(0, 1) gives
  // 1025, then 1025 ^ 16 = 1041.
  const std::uint32_t h = ((hash + value) * 1025u) & kMask;
  return h ^ (h >> 6);
}

std::uint32_t HashUtils::Finish(std::uint32_t hash) {
  const std::uint32_t u = hash * 9u;
  return ((u ^ ((u & 0x1FFFF800u) >> 11)) * 32769u) & kMask;
}

std::uint32_t HashUtils::HashIntList(std::span<const std::int32_t> list) {
  std::uint32_t hash = kSeed;
  for (std::int32_t value : list) hash = Combine(hash, static_cast<std::uint32_t>(value));
  return Finish(hash);
}

std::uint32_t HashUtils::HashCodeOf(const ObjectValue& value) {
  return std::visit(
      [](const auto& held) -> std::uint32_t {
        using T = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return 0;
        } else if constexpr (std::is_same_v<T, bool>) {
          return held ? 1u : 0u;
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
          return static_cast<std::uint32_t>(held);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          const auto bits = static_cast<std::uint64_t>(held);
          // Folding the halves makes a 64-bit -1 hash to 0, while a 32-bit -1 gives 0xFFFFFFFF.
          return static_cast<std::uint32_t>(bits) ^ static_cast<std::uint32_t>(bits >> 32);
        } else {
          // Real numbers and texts rely on std::hash, whose results may differ between standard
          // libraries.
          return static_cast<std::uint32_t>(std::hash<T>{}(held));
        }
      },
      value);
}

std::uint32_t HashUtils::HashObjects(std::span<const ObjectValue> objects) {
  std::uint32_t hash = kSeed;
  for (const ObjectValue& value : objects) hash = Combine(hash, HashCodeOf(value));
  return Finish(hash);
}

}  // namespace mavo::sdk::framework
