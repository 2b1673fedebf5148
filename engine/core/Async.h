#pragma once
// Awaitable waits and task combinators on the engine's frame clock.
//
//   co_await engine::NextFrame();
//   co_await engine::Delay(2.0);                          // game (scaled) seconds
//   co_await engine::DelayMs(500, token);                 // unscaled milliseconds
//   co_await engine::WaitUntilAsync([&] { return ready; });
//   bool all = co_await engine::WhenAll(tasks, 2.0);      // false on time-out
//   int n = co_await engine::RunOnWorker([] { return Work(); });
//   engine::Forget(SomeTask());                           // failures go to the log
#include <chrono>
#include <exception>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Cancellation.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"

namespace engine {

// Suspends until a frame-loop condition holds; throws OperationCanceledException when the token fires first.
class FrameWait {
 public:
  FrameWait(Scheduler::WaitSpec wait, CancellationToken token) : _wait(std::move(wait)), _token(std::move(token)) {}
  bool await_ready() const { return _token.IsCancellationRequested(); }
  void await_suspend(std::coroutine_handle<> handle) {
    Engine::Current().GetScheduler().AddWait(std::move(_wait), detail::Continuation(handle, true), _token, &_canceled);
  }
  void await_resume() const {
    if (_canceled || _token.IsCancellationRequested()) throw OperationCanceledException();
  }

 private:
  Scheduler::WaitSpec _wait;
  CancellationToken _token;
  bool _canceled = false;
};

inline FrameWait NextFrame(CancellationToken token = {}) { return FrameWait({}, std::move(token)); }

inline FrameWait Delay(double seconds, CancellationToken token = {}, TimeKind clock = TimeKind::Scaled) {
  Scheduler::WaitSpec wait;
  wait.kind = Scheduler::WaitSpec::Kind::Time;
  wait.clock = clock;
  wait.seconds = seconds;
  return FrameWait(std::move(wait), std::move(token));
}

// Real time: the unscaled frame clock (the app feeds it measured time; tests feed chosen deltas).
inline FrameWait DelayMs(int64_t milliseconds, CancellationToken token = {}) {
  return Delay(static_cast<double>(milliseconds) / 1000.0, std::move(token), TimeKind::Unscaled);
}

inline FrameWait WaitUntilAsync(std::function<bool()> condition, CancellationToken token = {}) {
  Scheduler::WaitSpec wait;
  wait.kind = Scheduler::WaitSpec::Kind::Until;
  wait.condition = std::move(condition);
  return FrameWait(std::move(wait), std::move(token));
}

// Resumes on the main thread, in the next main-queue phase (at once when already there).
struct SwitchToMainThread {
  bool await_ready() const { return Engine::Current().IsMainThread(); }
  void await_suspend(std::coroutine_handle<> handle) {
    auto continuation = std::make_shared<detail::Continuation>(handle, true);
    Engine::Current().PostToMain([continuation] { continuation->Run(); });
  }
  void await_resume() const {}
};

// Runs `work` on the worker pool; the task completes there (awaiting main-thread code resumes on
// the main thread). The result is awaited work (`what` names it): a lockstep frame waits for it.
template <class F, class R = std::invoke_result_t<F>>
Task<R> RunOnWorker(F work, std::string what = "a worker job") {
  TaskCompletionSource<R> source;
  Engine& engine = Engine::Current();
  engine.Workers().Post([source, work = std::move(work)]() mutable {
    try {
      if constexpr (std::is_void_v<R>) {
        work();
        source.TrySetResult();
      } else {
        source.TrySetResult(work());
      }
    } catch (...) {
      source.TrySetException(std::current_exception());
    }
  }, engine.Awaited().Begin(std::move(what)));
  return source.GetTask();
}

inline std::string DescribeException(std::exception_ptr error) {
  if (!error) return "no exception";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

// Fire-and-forget: a failure goes to `onFailure`, or to the engine log at error level. Cancellation is not a failure.
template <class T>
void Forget(const Task<T>& task, std::function<void(std::exception_ptr)> onFailure = {}) {
  if (!task.IsValid()) return;
  task.OnCompleted([task, onFailure = std::move(onFailure)] {
    if (!task.IsFaulted()) return;
    if (onFailure) {
      onFailure(task.Exception());
    } else {
      Log::Error("Unobserved task failure: " + DescribeException(task.Exception()));
    }
  });
}

// Completes when every task is done; the first failure (in list order) is rethrown.
template <class T>
Task<void> WhenAll(std::vector<Task<T>> tasks) {
  for (auto& task : tasks) {
    try {
      co_await task;
    } catch (...) {
      // keep waiting for the others, then report the first failure
    }
  }
  for (auto& task : tasks) {
    if (task.IsFaulted()) std::rethrow_exception(task.Exception());
  }
}

// True when every task is done before `timeoutSeconds` of game time; false on time-out. Failures count as done.
template <class T>
Task<bool> WhenAll(std::vector<Task<T>> tasks, double timeoutSeconds, TimeKind clock = TimeKind::Scaled) {
  auto allDone = [tasks] {
    for (const auto& task : tasks)
      if (!task.IsCompleted()) return false;
    return true;
  };
  if (allDone()) co_return true;
  Engine& engine = Engine::Current();
  double start = clock == TimeKind::Scaled ? engine.Time().time : engine.Time().unscaledTime;
  // Named, not a temporary inside co_await: g++ 12 mishandles captured temporaries there.
  std::function<bool()> finished = [&engine, allDone, start, timeoutSeconds, clock] {
    double now = clock == TimeKind::Scaled ? engine.Time().time : engine.Time().unscaledTime;
    return allDone() || now - start + 1e-6 >= timeoutSeconds;
  };
  co_await WaitUntilAsync(finished);
  co_return allDone();
}

}  // namespace engine
