#pragma once
// A stand-in for keyframed animation: named states with clip lengths, played on the frame clock.
// What a clip animates is not modelled; code reads the state, its normalised time, and hears
// when a state ends or passes a timed event. When enabled the animator starts its default state
// (the first added) from the beginning, as a freshly enabled animation player does.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class ComponentSchema;

class Animator : public Behaviour<Animator> {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(ComponentSchema& schema);
  struct State {
    std::string name;
    float length = 0;  // seconds
    bool loop = false;
  };

  float speed = 1;
  bool useUnscaledTime = false;
  // Runs once when a non-looping state reaches its end, with the state's name.
  UIEvent<const std::string&> onStateFinished;

  Animator() = default;
  // Copies the states and settings; timed events and listeners stay with the original.
  Animator(const Animator& other);

  void AddState(std::string name, float clipLength, bool loop = false);
  // Runs `callback` each time the state's time passes `time` seconds.
  void AddStateEvent(const std::string& stateName, float time, std::function<void()> callback);
  const std::vector<State>& States() const { return _states; }
  bool HasState(const std::string& name) const { return FindState(name) != nullptr; }

  // Starts the state at `normalizedTime` (0 start, 1 end); an unknown name is logged and ignored.
  void Play(const std::string& stateName, float normalizedTime = 0);
  // Empty while no state plays.
  const std::string& CurrentStateName() const { return _current; }
  bool IsInState(const std::string& name) const { return !_current.empty() && _current == name; }
  // Past 1 for a looping state after its first loop; a finished state stays at 1.
  float NormalizedTime() const;
  bool IsFinished() const { return _finished; }
  float CurrentClipLength() const;
  // The length of the first clip (the default state's), 0 without states.
  float FirstClipLength() const { return _states.empty() ? 0.0f : _states.front().length; }

  void OnEnable() override;
  void Update() override;

 private:
  struct TimedEvent {
    std::string state;
    float time;
    std::function<void()> callback;
  };
  const State* FindState(const std::string& name) const;

  std::vector<State> _states;
  std::vector<TimedEvent> _events;
  std::string _current;
  float _time = 0;  // seconds into the current state
  bool _finished = false;
  int _playCount = 0;  // changes with every Play, so a callback that plays another state ends the step
};

}  // namespace engine
