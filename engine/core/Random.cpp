#include "engine/core/Random.h"

#include <chrono>
#include <optional>
#include <random>

namespace engine {
namespace {

std::optional<std::mt19937>& Generator() {
  static std::optional<std::mt19937> generator;
  return generator;
}

std::mt19937& Live() {
  auto& generator = Generator();
  if (!generator)
    generator.emplace(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return *generator;
}

}  // namespace

float Random::Value() {
  // 24 bits spread over [0, 1] with both ends reachable.
  std::uint32_t bits = Live()() >> 8;
  return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) {
  if (!(max > min)) return min;
  float value = min + (max - min) * Value();
  return value > max ? max : value;
}

void Random::InitState(std::uint32_t seed) { Generator().emplace(seed); }

}  // namespace engine
