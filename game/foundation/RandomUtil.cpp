/*
 * Draws random integers from one process-wide generator, with its seed kept beside it under a
 * single mutex. Each draw creates the generator if needed, and Reset drops both.
 */
#include "game/foundation/RandomUtil.h"

#include <mutex>
#include <optional>
#include <random>

#include "engine/core/Random.h"
#include "engine/core/ResetRegistry.h"

namespace game {

namespace {

struct Shared {
  std::mutex mutex;
  std::optional<std::mt19937> generator;
  std::int32_t seed = 0;
};

Shared& State() {
  static Shared shared;
  return shared;
}

// The caller must hold the mutex. NextInt calls this instead of Init, which would lock the same
// non-recursive mutex twice.
void InitLocked(Shared& shared) {
  if (shared.generator) return;
  // The run's seed: the millisecond time stamp cut to 32 bits, unless the run fixed it.
  shared.seed = static_cast<std::int32_t>(engine::Random::RunSeed());
  shared.generator.emplace(static_cast<std::uint32_t>(shared.seed));
}

}  // namespace

void RandomUtil::Init() {
  Shared& shared = State();
  std::lock_guard lock(shared.mutex);
  InitLocked(shared);
}

int RandomUtil::NextInt(int max) { return NextInt(0, max); }

int RandomUtil::NextInt(int min, int max) {
  Shared& shared = State();
  std::lock_guard lock(shared.mutex);
  InitLocked(shared);
  if (max <= min) return min;
  // The distribution includes both ends, hence max - 1: NextInt(0, 3) picks 0, 1 or 2.
  std::uniform_int_distribution<int> pick(min, max - 1);
  return pick(*shared.generator);
}

void RandomUtil::Reset() {
  Shared& shared = State();
  std::lock_guard lock(shared.mutex);
  shared.generator.reset();
  shared.seed = 0;
}

namespace {
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { RandomUtil::Reset(); });
}  // namespace

std::int32_t RandomUtil::Seed() {
  Shared& shared = State();
  std::lock_guard lock(shared.mutex);
  return shared.seed;
}

}  // namespace game
