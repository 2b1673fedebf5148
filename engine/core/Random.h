#pragma once
// The run's random numbers. Every random choice of a run comes from one seed: `--device seed=N`
// fixes it, otherwise the first use draws one from the clock's millisecond stamp and logs it
// ("random seed N"), so any run can be repeated. Users draw from named streams derived from the
// seed, so one user drawing more or less does not move another's sequence.
//
// Range and Value are the engine's stream for effects (main thread); InitState reseeds that
// stream alone (tests). Ids and secrets do not come from here: they need fresh entropy.
#include <cstdint>
#include <string_view>

namespace engine {

class Random {
 public:
  // Uniform in [min, max], both ends included; min when max is not above min.
  static float Range(float min, float max);
  // Uniform in [0, 1], both ends included.
  static float Value();
  static void InitState(std::uint32_t seed);

  // The seed of this run; drawn and logged on first use unless set. Any thread.
  static std::uint32_t RunSeed();
  // Fixes the run's seed; every stream starts again from it. Any thread.
  static void SetRunSeed(std::uint32_t seed);
  // The next number of the stream `name`, which starts from the run's seed and the name: the
  // same seed gives the same numbers in every run. Any thread.
  static std::uint32_t Next(std::string_view stream);
};

}  // namespace engine
