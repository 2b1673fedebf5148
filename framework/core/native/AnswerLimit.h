#pragma once
// How long a call into the Android side may wait for its answer before it is given up: a
// one-shot limit on the main loop's unscaled time (the frame clock, so tests step it). Armed from
// any thread; `expired` runs on the main thread once the limit has passed, unless `Disarm` came
// first. Without a live engine, or with a limit of 0 or less, nothing is armed and the call
// waits for its answer as long as it takes. `expired` may hold its caller alive: it is dropped
// once it ran, was disarmed, or the frame loop went away.
#include <chrono>
#include <functional>
#include <memory>

namespace mavo::varozu::platform::native {

class AnswerLimit {
 public:
  // Null when nothing was armed.
  static std::shared_ptr<AnswerLimit> Arm(std::chrono::milliseconds limit, std::function<void()> expired);

  // Idempotent, any thread.
  void Disarm();

  struct State;
  explicit AnswerLimit(std::shared_ptr<State> state) : _state(std::move(state)) {}

 private:
  std::shared_ptr<State> _state;
};

}  // namespace mavo::varozu::platform::native
