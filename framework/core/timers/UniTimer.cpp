/*
 * Runs a callback once or repeatedly after a delay, as a detached coroutine that does not touch
 * the timer's state. Start decides under the state's lock whether a run may begin, creates a token
 * source and launches RunSchedule with its own copies of the duration, the mode and the token,
 * plus a share in the callback. Dispose marks the state, takes the source out and cancels it. The
 * coroutine notices this as an exception from its wait or as a flag on its token.
 */
#include "framework/core/timers/UniTimer.h"

#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>

#include "engine/core/Async.h"
#include "engine/core/Cancellation.h"
#include "engine/core/Task.h"
#include "framework/core/log/Log.h"

namespace mavo::sdk::framework {

struct UniTimer::State {
  mutable std::mutex lock;
  std::optional<engine::CancellationTokenSource> cts;
  std::int64_t durationMs = 0;
  bool isPeriodic = false;
  // Shared with a running schedule, which may outlive the timer object.
  std::shared_ptr<const TimerElapsedHandler> elapsed;
  bool isDisposed = false;

  // Call with the lock held. Only Dispose empties cts, so the end of a one-shot run does not
  // change the answer.
  bool IsActiveLocked() const { return !isDisposed && cts && !cts->IsCancellationRequested(); }
};

namespace {

std::int64_t WholeMilliseconds(std::chrono::milliseconds duration) {
  // The wait takes 32-bit milliseconds; a negative span waits no time.
  const std::int64_t ms = duration.count();
  if (ms < 0) return 0;
  // A span of 30 days, 2592000000 ms, is cut to 2147483647 ms, a little under 25 days.
  return ms > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max() : ms;
}

engine::Task<void> RunSchedule(std::int64_t durationMs, bool periodic, std::shared_ptr<const TimerElapsedHandler> elapsed,
                               engine::CancellationToken token) {
  co_await engine::SwitchToMainThread{};
  while (true) {
    bool interrupted = false;
    try {
      co_await engine::DelayMs(durationMs, token);
    } catch (const engine::OperationCanceledException&) {
      interrupted = true;
    }
    if (interrupted) {
      Log::D("Timer cancelled (OperationCanceledException)!");
      co_return;
    }
    // The wait may also end normally with cancellation already requested; without this test the
    // callback would still run.
    if (token.IsCancellationRequested()) {
      Log::D("Timer cancelled!");
      co_return;
    }
    // A failure of the callback ends the schedule (reported as an unobserved task failure).
    if (elapsed && *elapsed) (*elapsed)();
    // The second test catches a callback that disposed its own timer. The next wait starts after
    // the callback returns, so the callback's running time adds to the period.
    if (!periodic || token.IsCancellationRequested()) co_return;
  }
}

}  // namespace

UniTimer UniTimer::Delayed(std::chrono::milliseconds duration, TimerElapsedHandler elapsed) {
  auto state = std::make_shared<State>();
  state->durationMs = WholeMilliseconds(duration);
  state->elapsed = std::make_shared<const TimerElapsedHandler>(std::move(elapsed));
  return UniTimer(std::move(state));
}

UniTimer UniTimer::Periodic(std::chrono::milliseconds interval, TimerElapsedHandler elapsed) {
  UniTimer timer = Delayed(interval, std::move(elapsed));
  // Written without the lock because the state has not left this function yet.
  timer._state->isPeriodic = true;
  return timer;
}

UniTimer& UniTimer::operator=(UniTimer&& other) noexcept {
  if (this != &other) {
    // The running schedule holds its own callback and token, so it must be cancelled here before
    // its source is replaced.
    Dispose();
    _state = std::move(other._state);
  }
  return *this;
}

UniTimer::~UniTimer() { Dispose(); }

void UniTimer::Start() {
  if (!_state) return;
  enum class Outcome { Disposed, AlreadyStarted, Started } outcome;
  engine::CancellationToken token;
  {
    std::lock_guard guard(_state->lock);
    if (_state->isDisposed) {
      outcome = Outcome::Disposed;
    } else if (_state->IsActiveLocked()) {
      outcome = Outcome::AlreadyStarted;
    } else {
      outcome = Outcome::Started;
      _state->cts.emplace();
      token = _state->cts->Token();
    }
  }
  switch (outcome) {
    case Outcome::Disposed: Log::D("Timer disposed."); return;
    case Outcome::AlreadyStarted: Log::W("Timer already started."); return;
    case Outcome::Started: break;
  }
  // These fields are not written after the factory returns, so they are read outside the lock.
  engine::Forget(RunSchedule(_state->durationMs, _state->isPeriodic, _state->elapsed, std::move(token)));
}

bool UniTimer::IsActive() const {
  if (!_state) return false;
  std::lock_guard guard(_state->lock);
  return _state->IsActiveLocked();
}

void UniTimer::Dispose() {
  if (!_state) return;
  std::optional<engine::CancellationTokenSource> cts;
  {
    std::lock_guard guard(_state->lock);
    if (_state->isDisposed) return;
    _state->isDisposed = true;
    cts = std::move(_state->cts);
    // A moved-from optional still counts as holding a value, so it is emptied explicitly.
    _state->cts.reset();
  }
  // Cancelled outside the lock: on the main thread the waiting schedule resumes inside Cancel.
  if (cts) cts->Cancel();
}

}  // namespace mavo::sdk::framework
