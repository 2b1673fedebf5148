#include "framework/core/native/AnswerLimit.h"

#include <mutex>
#include <utility>

#include "engine/core/Async.h"
#include "engine/core/Cancellation.h"
#include "engine/core/Engine.h"
#include "engine/core/Task.h"

namespace mavo::varozu::platform::native {

struct AnswerLimit::State {
  engine::CancellationTokenSource cts;
  std::mutex mutex;
  std::function<void()> expired;  // emptied once it ran or was disarmed
};

namespace {

// Owned by the wait and, until it starts, by the posted start: once both are gone (the wait ran, was
// disarmed, or its frame loop went away first) the expiry action is dropped, so an action that keeps
// its caller alive never outlives the wait.
struct Hold {
  explicit Hold(std::shared_ptr<AnswerLimit::State> held) : state(std::move(held)) {}
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
  ~Hold() {
    std::function<void()> dropped;
    {
      std::lock_guard lock(state->mutex);
      dropped = std::exchange(state->expired, nullptr);
    }
  }
  std::shared_ptr<AnswerLimit::State> state;
};

engine::Task<void> Wait(std::shared_ptr<Hold> hold, int64_t milliseconds) {
  const auto& state = hold->state;
  try {
    co_await engine::DelayMs(milliseconds, state->cts.Token());
  } catch (const engine::OperationCanceledException&) {
    co_return;
  }
  std::function<void()> expired;
  {
    std::lock_guard lock(state->mutex);
    expired = std::exchange(state->expired, nullptr);
  }
  if (expired) expired();
}

}  // namespace

std::shared_ptr<AnswerLimit> AnswerLimit::Arm(std::chrono::milliseconds limit, std::function<void()> expired) {
  engine::Engine* engine = engine::Engine::TryCurrent();
  if (!engine || limit.count() <= 0 || !expired) return nullptr;
  auto state = std::make_shared<State>();
  state->expired = std::move(expired);
  const int64_t milliseconds = limit.count();
  // The wait lives on the frame loop, so it starts there.
  engine->PostToMain([hold = std::make_shared<Hold>(state), milliseconds] { engine::Forget(Wait(hold, milliseconds)); });
  return std::make_shared<AnswerLimit>(std::move(state));
}

void AnswerLimit::Disarm() {
  std::function<void()> dropped;  // let go outside the lock: it may hold the caller
  {
    std::lock_guard lock(_state->mutex);
    if (!_state->expired) return;
    dropped = std::exchange(_state->expired, nullptr);
  }
  _state->cts.Cancel();
}

}  // namespace mavo::varozu::platform::native
