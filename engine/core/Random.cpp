/*
 * Keeps one run seed and a map of named generators behind a mutex, and a separate generator for
 * effects outside it. Next builds a stream on first use from the run seed and a hash of the name,
 * which draws the run seed too if none is set. Value and Range use the effects generator, which is
 * seeded from the stream "effects" unless InitState has seeded it directly.
 */
#include "engine/core/Random.h"

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"

namespace engine {
namespace {

struct Streams {
  std::mutex mutex;
  std::optional<std::uint32_t> seed;
  // The transparent std::less<> lets find take a string_view without building a string.
  std::map<std::string, std::mt19937, std::less<>> streams;
};

Streams& State() {
  static Streams state;
  return state;
}

std::optional<std::mt19937>& Effects() {  // main thread
  static std::optional<std::mt19937> generator;
  return generator;
}

std::mt19937& LiveEffects() {
  auto& generator = Effects();
  if (!generator) generator.emplace(Random::Next("effects"));
  return *generator;
}

std::uint32_t NameHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
  return hash;
}

// Under the lock.
std::uint32_t SeedLocked(Streams& state) {
  // Next gets here already holding the mutex, which is not recursive, so it cannot go through
  // RunSeed.
  if (!state.seed) {
    // The millisecond time stamp cut to 32 bits: another seed for every start.
    Engine* engine = Engine::TryCurrent();
    const std::int64_t stamp = engine ? engine->GetClock().UtcNowMs()
                                      : std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::system_clock::now().time_since_epoch())
                                            .count();
    state.seed = static_cast<std::uint32_t>(static_cast<std::uint64_t>(stamp));
    Log::Info("random seed " + std::to_string(*state.seed) + " (--device seed=" + std::to_string(*state.seed) +
              " repeats this run's random choices)");
  }
  return *state.seed;
}

// Streams already built carry the old seed, so they go together with it; each is rebuilt on its
// next use.
void Forget(std::optional<std::uint32_t> seed) {
  {
    Streams& state = State();
    std::lock_guard lock(state.mutex);
    state.seed = seed;
    state.streams.clear();
  }
  Effects().reset();
}

[[maybe_unused]] const bool kResetRegistered = ResetRegistry::Register([] { Forget(std::nullopt); });

}  // namespace

float Random::Value() {
  // 24 bits spread over [0, 1] with both ends reachable.
  std::uint32_t bits = LiveEffects()() >> 8;
  // The largest draw, 0xFFFFFFFF >> 8 = 16777215, divides by itself to exactly 1; a float holds
  // 24-bit integers without rounding.
  return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) {
  // Written as a negation so that a NaN bound also returns min.
  if (!(max > min)) return min;
  float value = min + (max - min) * Value();
  // Rounding in the line above can land just past max.
  return value > max ? max : value;
}

void Random::InitState(std::uint32_t seed) { Effects().emplace(seed); }

std::uint32_t Random::RunSeed() {
  Streams& state = State();
  std::lock_guard lock(state.mutex);
  return SeedLocked(state);
}

void Random::SetRunSeed(std::uint32_t seed) { Forget(seed); }

std::uint32_t Random::Next(std::string_view stream) {
  Streams& state = State();
  std::lock_guard lock(state.mutex);
  auto it = state.streams.find(stream);
  if (it == state.streams.end()) {
    std::seed_seq sequence{SeedLocked(state), NameHash(stream)};
    it = state.streams.emplace(std::string(stream), std::mt19937(sequence)).first;
  }
  return it->second();
}

}  // namespace engine
