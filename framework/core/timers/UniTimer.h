#pragma once
// The framework's cancellable one-shot or periodic timer on the main loop's unscaled time, so a
// paused game time scale does not stop it. Services debounce and retry with it: create, Start,
// and drop (or Dispose) it when it is replaced.
//
// A UniTimer owns its schedule: destroying or move-assigning over it disposes the old one, so a
// service that goes away takes its timers with it. Start, Dispose and IsActive may be called from
// any thread; the wait and the callback run on the main thread.
#include <chrono>
#include <functional>
#include <memory>

namespace mavo::sdk::framework {

using TimerElapsedHandler = std::function<void()>;

class UniTimer {
 public:
  // Not started.
  static UniTimer Delayed(std::chrono::milliseconds duration, TimerElapsedHandler elapsed);
  static UniTimer Periodic(std::chrono::milliseconds interval, TimerElapsedHandler elapsed);

  UniTimer() = default;  // an empty timer: Start does nothing
  UniTimer(UniTimer&& other) noexcept = default;
  UniTimer& operator=(UniTimer&& other) noexcept;
  UniTimer(const UniTimer&) = delete;
  UniTimer& operator=(const UniTimer&) = delete;
  ~UniTimer();

  // Begins the schedule. On a disposed timer: the debug line "Timer disposed."; while active: the
  // warning "Timer already started.". A one-shot timer that has fired stays active, so it cannot
  // be started again.
  void Start();
  // Not disposed, started, and its schedule not cancelled.
  bool IsActive() const;
  // Stops a waiting schedule at once; a callback that is running finishes first. Again: nothing.
  void Dispose();

 private:
  struct State;
  explicit UniTimer(std::shared_ptr<State> state) : _state(std::move(state)) {}
  std::shared_ptr<State> _state;
};

}  // namespace mavo::sdk::framework
