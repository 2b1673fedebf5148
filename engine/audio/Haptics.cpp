/*
 * Records haptic calls in one process-wide State and works out whether each Play would have
 * reached an actuator. Play, Prepare, Release and SetEnabled each append an event through Record,
 * which adds the engine's frame. The supported and enabled flags affect only later Play calls,
 * while prepared is merely reported.
 */
#include "engine/audio/Haptics.h"

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"

namespace engine {
namespace {

// These defaults are also what Reset restores.
struct State {
  std::vector<HapticEvent> events;
  bool supported = true;
  bool enabled = true;
  bool prepared = false;
};

// Never destroyed: singletons destroyed at exit (the game's vibration controller) still release
// the haptics then, in whatever order the statics go.
State& TheState() {
  static State* state = new State;
  return *state;
}

void Record(HapticEvent event) {
  if (const Engine* engine = Engine::TryCurrent()) event.frame = engine->Time().frameCount;
  TheState().events.push_back(event);
}

// An enum variable can hold any number cast to it: 0 to 6 pass, -1 and 7 do not.
bool IsKnown(HapticType type) {
  int value = static_cast<int>(type);
  return value >= 0 && value < kHapticTypeCount;
}

}  // namespace

const char* HapticTypeName(HapticType type) {
  switch (type) {
    case HapticType::Selection: return "Selection";
    case HapticType::Success: return "Success";
    case HapticType::Warning: return "Warning";
    case HapticType::Failure: return "Failure";
    case HapticType::LightImpact: return "LightImpact";
    case HapticType::MediumImpact: return "MediumImpact";
    case HapticType::HeavyImpact: return "HeavyImpact";
  }
  return "Unknown";
}

void Haptics::Play(HapticType type) {
  const State& state = TheState();
  HapticEvent event;
  event.call = HapticCall::Play;
  event.type = type;
  // A dropped haptic is still recorded, with delivered false, so Events() shows the attempt and
  // Delivered() leaves it out. Being unprepared does not block it.
  event.delivered = state.enabled && state.supported && IsKnown(type);
  Record(event);
}

void Haptics::Prepare() {
  TheState().prepared = true;
  Record({HapticCall::Prepare});
}

void Haptics::Release() {
  TheState().prepared = false;
  Record({HapticCall::Release});
}

bool Haptics::IsPrepared() { return TheState().prepared; }

bool Haptics::IsSupported() { return TheState().supported; }

// Unlike SetEnabled, this leaves no event.
void Haptics::SetSupported(bool supported) { TheState().supported = supported; }

bool Haptics::Enabled() { return TheState().enabled; }

// Recorded even when the value does not change.
void Haptics::SetEnabled(bool enabled) {
  TheState().enabled = enabled;
  HapticEvent event;
  event.call = HapticCall::SetEnabled;
  event.enabled = enabled;
  Record(event);
}

// This is the live list, not a copy: later calls append to it, which can invalidate iterators, and
// Reset empties it.
const std::vector<HapticEvent>& Haptics::Events() { return TheState().events; }

std::vector<HapticType> Haptics::Delivered() {
  std::vector<HapticType> kinds;
  for (const auto& event : TheState().events)
    if (event.call == HapticCall::Play && event.delivered) kinds.push_back(event.type);
  return kinds;
}

// Assigns into the same State object, so a reference taken from Events() stays valid and sees an
// empty list.
void Haptics::Reset() { TheState() = State{}; }

namespace {
// The constant exists for its initializer, which registers the reset during static initialization.
[[maybe_unused]] const bool kResetRegistered = ResetRegistry::Register([] { Haptics::Reset(); });
}  // namespace

}  // namespace engine
