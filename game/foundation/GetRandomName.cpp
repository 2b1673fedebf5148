/*
 * Builds a name by drawing, for each position, first the kind of character and then one of that
 * kind. The three kinds are equally likely, so a given digit (1 in 30) turns up more often than a
 * given letter (1 in 78).
 */
#include "game/foundation/GetRandomName.h"

#include <random>

#include "engine/core/Random.h"

namespace game {

std::string GetRandomName::Create(int length) {
  std::string name;
  // Returning early also keeps a negative length from becoming a huge size in the reserve call.
  if (length <= 0) return name;
  name.reserve(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i) {
    // A fresh generator per character, seeded from the run's stream of names.
    std::minstd_rand generator(engine::Random::Next("random names"));
    switch (std::uniform_int_distribution<int>(0, 2)(generator)) {
      case 2:
        // 65 to 90 are the ASCII codes of A to Z, both ends included; 97 to 122 below are a to z.
        name += static_cast<char>(std::uniform_int_distribution<int>(65, 90)(generator));
        break;
      case 1:
        name += static_cast<char>(std::uniform_int_distribution<int>(97, 122)(generator));
        break;
      default:
        name += static_cast<char>('0' + std::uniform_int_distribution<int>(0, 9)(generator));
        break;
    }
  }
  return name;
}

}  // namespace game
