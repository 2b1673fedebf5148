#pragma once
// The engine's shared random generator for effects: uniform draws with both ends included.
// Seeded from the wall clock on first use; tests seed it with InitState. Main thread.
#include <cstdint>

namespace engine {

class Random {
 public:
  // Uniform in [min, max], both ends included; min when max is not above min.
  static float Range(float min, float max);
  // Uniform in [0, 1], both ends included.
  static float Value();
  static void InitState(std::uint32_t seed);
};

}  // namespace engine
