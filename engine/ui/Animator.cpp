/*
 * Keeps the clock of a simple state player: one current state, its elapsed time, and callbacks
 * fired as that time passes them. Play selects a state and raises a counter; Update advances the
 * time, runs the events crossed and reports the end of a state that doesn't loop. The counter
 * tells Update that a callback called Play, so it can drop the old state. States come from
 * AddState, called directly or by the layout reader, and the first one plays by default.
 */
#include "engine/ui/Animator.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {

// Timed events, listeners and playback position are left out, so a copy doesn't run callbacks
// registered on the original.
Animator::Animator(const Animator& other)
    : Behaviour<Animator>(other), speed(other.speed), useUnscaledTime(other.useUnscaledTime), _states(other._states) {}

// The pointer aims into _states, and adding a state can invalidate it.
const Animator::State* Animator::FindState(const std::string& name) const {
  for (const auto& state : _states)
    if (state.name == name) return &state;
  return nullptr;
}

void Animator::AddState(std::string name, float clipLength, bool loop) {
  if (name.empty()) return;
  if (!(clipLength >= 0) || !std::isfinite(clipLength)) clipLength = 0;
  // A known name is updated in place and keeps its position, which matters because the first state
  // is the default.
  for (auto& state : _states) {
    if (state.name == name) {
      state.length = clipLength;
      state.loop = loop;
      return;
    }
  }
  _states.push_back({std::move(name), clipLength, loop});
}

void Animator::AddStateEvent(const std::string& stateName, float time, std::function<void()> callback) {
  if (!callback) return;
  // Time is in seconds, not a fraction of the clip. The state name isn't checked, so events may be
  // added before their state.
  _events.push_back({stateName, std::max(0.0f, time), std::move(callback)});
}

void Animator::Play(const std::string& stateName, float normalizedTime) {
  const State* state = FindState(stateName);
  if (!state) {
    Log::Warning("Animator on '" + Name() + "': no state '" + stateName + "'");
    return;
  }
  _current = state->name;
  // A normalized time of 0.5 in a 2 second clip starts at 1 second.
  _time = std::max(0.0f, std::isfinite(normalizedTime) ? normalizedTime : 0.0f) * state->length;
  _finished = false;
  // Counts restarts of the same state too, which comparing names would miss.
  ++_playCount;
}

float Animator::CurrentClipLength() const {
  const State* state = FindState(_current);
  return state ? state->length : 0.0f;
}

float Animator::NormalizedTime() const {
  const State* state = FindState(_current);
  if (!state) return 0;
  if (state->length <= 0) return _finished ? 1.0f : 0.0f;
  // Looping time is never wrapped, so 2.5 means halfway through the third loop.
  return _time / state->length;
}

void Animator::OnEnable() {
  _current.clear();
  _finished = false;
  if (!_states.empty()) Play(_states.front().name);
}

void Animator::Update() {
  if (_current.empty()) {
    if (_states.empty()) return;
    Play(_states.front().name);
  }
  const State* state = FindState(_current);
  if (!state || _finished) return;
  Engine* engine = Engine::TryCurrent();
  float dt = engine ? (useUnscaledTime ? engine->Time().unscaledDeltaTime : engine->Time().deltaTime) : 0.0f;
  float before = _time;
  // A negative speed holds the clock still; it doesn't play backwards.
  float after = _time + std::max(0.0f, dt * speed);
  if (!state->loop && after > state->length) after = state->length;
  _time = after;
  // Callbacks may call Play, AddState or AddStateEvent, so the loop works on copies and doesn't
  // touch `state` again.
  const int play = _playCount;
  const std::string name = state->name;
  const float length = state->length;
  const bool loop = state->loop;
  // Timed events crossed in this step, once per loop when looping.
  auto events = _events;
  for (const auto& e : events) {
    if (e.state != name) continue;
    if (loop && length > 0) {
      // With length 1, an event at 0.25 and a step from 0.9 to 2.3, k is ceil(0.65) = 1, so it
      // fires for 1.25 and 2.25.
      double k = std::ceil((before - e.time) / length);  // first loop whose event time lies after `before`
      int guard = 0;  // a tiny clip under a long frame must not spin here
      for (double t = e.time + k * length; t <= after && guard < 64; t += length, ++guard) {
        // A time equal to `before` belonged to the previous step; only time zero has no earlier
        // step to fire it.
        if (t > before || (before == 0 && t == 0)) e.callback();
        if (_playCount != play) return;
      }
    } else if ((e.time > before || (before == 0 && e.time == 0)) && e.time <= after) {
      e.callback();
      if (_playCount != play) return;
    }
  }
  if (!loop && _time >= length) {
    // Set before the listeners run, so that one calling Play can clear it again.
    _finished = true;
    onStateFinished.Invoke(name);
  }
}

namespace {

// "states": [{"name": "Idle", "length": 1, "loop": true}, ...]
LayoutProperty<Animator> StatesReader() {
  return LayoutProperty<Animator>("states", [](const LayoutValue& value, LayoutParseContext&) {
    value.ExpectArray();
    if (value.Size() > 256) throw LayoutValueError("more than 256 states");
    std::vector<Animator::State> states;
    for (std::size_t i = 0; i < value.Size(); ++i) {
      LayoutValue item = value.At(i);
      item.ExpectObject();
      Animator::State state;
      for (const auto& [key, member] : item.Members()) {
        if (key == "name") {
          state.name = member.AsString();
        } else if (key == "length") {
          state.length = member.AsFloat();
        } else if (key == "loop") {
          state.loop = member.AsBool();
        } else {
          // Unknown members are errors, so a misspelt key is reported instead of ignored.
          throw LayoutValueError("state " + std::to_string(i) + ": no member '" + key + "' (name, length, loop)");
        }
      }
      if (state.name.empty()) throw LayoutValueError("state " + std::to_string(i) + " has no name");
      if (state.length < 0) throw LayoutValueError("state '" + state.name + "' has a negative length");
      states.push_back(std::move(state));
    }
    LayoutPrepared<Animator> prepared;
    prepared.now = [states = std::move(states)](Animator& animator, LayoutContext&) {
      // Runs only after the whole array has parsed, so a bad entry adds no states. Of two entries
      // with one name, the later wins.
      for (const auto& state : states) animator.AddState(state.name, state.length, state.loop);
    };
    return prepared;
  });
}

}  // namespace

void Animator::Describe(ComponentSchema& schema) {
  schema.Field("speed", &Animator::speed).Field("useUnscaledTime", &Animator::useUnscaledTime).Setting(StatesReader());
}
SPOTDIFF_COMPONENT(Animator, "Animator");

}  // namespace engine
