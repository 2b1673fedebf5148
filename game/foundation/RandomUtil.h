#pragma once
// The game's one shared random generator, seeded once at the first draw with the run's seed
// (engine::Random: the clock's millisecond stamp unless the run fixed it). Thread-safe.
#include <cstdint>

namespace game {

class RandomUtil {
 public:
  // Creates the generator when there is none.
  static void Init();
  // In [0, max); 0 when max is 0 or less.
  static int NextInt(int max);
  // In [min, max); min when max is not above min.
  static int NextInt(int min, int max);

  // Forgets the generator, so the next draw seeds a new one (tests).
  static void Reset();
  // The seed of the current generator; 0 before the first draw.
  static std::int32_t Seed();
};

}  // namespace game
