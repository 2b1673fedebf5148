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

engine::Task<void> Wait(std::shared_ptr<AnswerLimit::State> state, int64_t milliseconds) {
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
  engine->PostToMain([state, milliseconds] { engine::Forget(Wait(state, milliseconds)); });
  return std::make_shared<AnswerLimit>(std::move(state));
}

void AnswerLimit::Disarm() {
  {
    std::lock_guard lock(_state->mutex);
    if (!_state->expired) return;
    _state->expired = nullptr;
  }
  _state->cts.Cancel();
}

}  // namespace mavo::varozu::platform::native
