/*
 * Keeps a play state in two flags, _playing and _paused, and a clock that Update advances only
 * while playing. Play, Pause, Stop and Clear run through one helper that applies them to this
 * effect alone or to the effects found under its object. Stop leaves the clock as it is and Clear
 * resets it without touching the flags, so OnDisable calls both.
 */
#include "engine/ui/ParticleSystem.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {

template <class Fn>
void ParticleSystem::ForSelfAndChildren(bool withChildren, Fn&& fn) {
  if (!withChildren || !GetGameObject()) {
    fn(*this);
    return;
  }
  for (ParticleSystem* system : GetGameObject()->GetComponentsInChildren<ParticleSystem>(true)) fn(*system);
}

void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
    if (!p._playing) {
      // Resuming from a pause keeps the clock; starting from a stop rewinds it.
      if (!p._paused) p._time = 0;
      p._playing = true;
    }
    p._paused = false;
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
    // A stopped effect stays stopped instead of becoming paused.
    if (!p._playing) return;
    p._playing = false;
    p._paused = true;
  });
}

void ParticleSystem::Stop(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
    p._playing = false;
    p._paused = false;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& p) { p._time = 0; });
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  Stop(false);
  Clear(false);
}

void ParticleSystem::Update() {
  if (!_playing) return;
  Engine* engine = Engine::TryCurrent();
  float dt = engine ? (useUnscaledTime ? engine->Time().unscaledDeltaTime : engine->Time().deltaTime) : 0.0f;
  // A negative simulationSpeed holds the clock still, as it never runs backwards.
  _time += std::max(0.0f, dt * simulationSpeed);
  if (loop) {
    // With duration 5, a clock of 5.2 wraps to 0.2, keeping the overshoot. A duration of 0 is
    // skipped because fmod would return NaN.
    if (duration > 0) _time = std::fmod(_time, duration);
    return;
  }
  if (_time >= duration) {
    _time = duration;
    // Cleared before the event, so a listener that calls Play restarts from 0.
    _playing = false;
    onStopped.Invoke();
  }
}

void ParticleSystem::Describe(ComponentSchema& schema) {
  schema.Field("duration", &ParticleSystem::duration)
      .Field("loop", &ParticleSystem::loop)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("simulationSpeed", &ParticleSystem::simulationSpeed)
      .Field("useUnscaledTime", &ParticleSystem::useUnscaledTime);
}
SPOTDIFF_COMPONENT(ParticleSystem, "ParticleSystem");

}  // namespace engine
