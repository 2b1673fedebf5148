#pragma once
// A stand-in for a particle effect: its play state and clock, no particles. An effect plays on
// enable when `playOnAwake`, stops and clears when its object is hidden, and a non-looping effect
// stops by itself after `duration`. Play, Stop and Clear act on the effects below it too.
#include "engine/scene/Component.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class ComponentSchema;

class ParticleSystem : public Behaviour<ParticleSystem> {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(ComponentSchema& schema);
  float duration = 5;  // seconds
  bool loop = true;
  bool playOnAwake = true;
  float simulationSpeed = 1;
  bool useUnscaledTime = false;
  // Runs when a non-looping effect reaches its end.
  UIEvent<> onStopped;

  void Play(bool withChildren = true);
  void Pause(bool withChildren = true);
  void Stop(bool withChildren = true);
  // Removes what was emitted: the clock goes back to 0.
  void Clear(bool withChildren = true);
  bool IsPlaying() const { return _playing; }
  bool IsPaused() const { return _paused; }
  bool IsStopped() const { return !_playing && !_paused; }
  // Seconds since the effect started (within the current loop when looping).
  float Time() const { return _time; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  template <class Fn>
  void ForSelfAndChildren(bool withChildren, Fn&& fn);

  bool _playing = false;
  bool _paused = false;
  float _time = 0;
};

}  // namespace engine
