#pragma once
// The tasks a service hands out, in one shape at every service boundary: each completes on the
// main thread, and the service's reset cancels those still pending, so no answer of work started
// before a reset reaches a caller after it.
//
//   engine::Task<Doc> Store::GetAsync(std::string id) {
//     return _tasks.Run([backend = Backend(), id] { return backend->Get(id); });  // on a worker
//   }
//   void Store::Reset() { _tasks.Reset(); ... }
//
// A service that waits on another's task hands its continuation to its own scope
// (`_tasks.OnCompleted(task, ...)`), so its reset drops the answer.
//
// Thread-safe: tasks may be made on any thread; they complete on the main thread (at once when
// already there, else through the main-thread queue; inline when no engine runs).
#include <exception>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

#include "engine/core/AwaitedWork.h"
#include "engine/core/Cancellation.h"
#include "engine/core/Engine.h"
#include "engine/core/Task.h"

namespace engine {

class TaskScope {
 public:
  TaskScope() = default;
  TaskScope(const TaskScope&) = delete;
  TaskScope& operator=(const TaskScope&) = delete;
  ~TaskScope() { Reset(); }

  // `inner`'s outcome (result, failure or cancellation), delivered on the main thread, unless a
  // reset cancels the task first.
  template <class T>
  Task<T> Deliver(Task<T> inner);

  // Runs `work` on the worker pool; its outcome is delivered as above. A reset before the work
  // starts skips it. Work the game waits for holds a `ticket` (engine::AwaitedWork).
  template <class F, class R = std::invoke_result_t<F>>
  Task<R> Run(F work, AwaitedWork::Ticket ticket = {});

  // Calls `done(task)` on the main thread once `task` completes, unless this scope is reset
  // first: a continuation owned by the service, so it needs no guard of its own.
  template <class T, class F>
  void OnCompleted(Task<T> task, F done);

  // The current generation's token, canceled by Reset: work that is running may stop early.
  CancellationToken Token() const {
    std::lock_guard lock(_mutex);
    return _cancel.Token();
  }

  // Cancels every task still pending; later tasks belong to a new generation.
  void Reset() {
    CancellationTokenSource canceled;
    {
      std::lock_guard lock(_mutex);
      canceled = std::exchange(_cancel, CancellationTokenSource());
    }
    canceled.Cancel();
  }

 private:
  template <class T>
  static void CopyOutcome(const Task<T>& from, TaskCompletionSource<T>& to) {
    if (from.IsSucceeded()) {
      if constexpr (std::is_void_v<T>) {
        to.TrySetResult();
      } else {
        to.TrySetResult(from.Result());
      }
    } else if (from.IsFaulted()) {
      to.TrySetException(from.Exception());
    } else {
      to.TrySetCanceled();
    }
  }

  mutable std::mutex _mutex;
  CancellationTokenSource _cancel;
};

template <class T>
Task<T> TaskScope::Deliver(Task<T> inner) {
  TaskCompletionSource<T> source;
  Task<T> task = source.GetTask();
  auto registration = std::make_shared<CancellationRegistration>(
      Token().Register([source]() mutable { source.TrySetCanceled(); }));
  inner.OnCompleted([inner, source, registration]() mutable {
    detail::Dispatch(detail::Continuation(
        [inner, source, registration]() mutable {
          registration->Dispose();
          CopyOutcome(inner, source);
        },
        true));
  });
  return task;
}

template <class T, class F>
void TaskScope::OnCompleted(Task<T> task, F done) {
  CancellationToken token = Token();
  task.OnCompleted([task, token, done = std::move(done)]() mutable {
    detail::Dispatch(detail::Continuation(
        [task, token, done = std::move(done)]() mutable {
          if (!token.IsCancellationRequested()) done(task);
        },
        true));
  });
}

template <class F, class R>
Task<R> TaskScope::Run(F work, AwaitedWork::Ticket ticket) {
  CancellationToken token = Token();
  if (!Engine::TryCurrent()) return CanceledTask<R>();
  TaskCompletionSource<R> inner;
  // Before the job may run: its outcome always arrives later, never inside this call.
  Task<R> delivered = Deliver(inner.GetTask());
  // The ticket ends after the job, by when its outcome is posted to the main thread.
  Engine::Current().Workers().Post([inner, token, work = std::move(work)]() mutable {
    if (token.IsCancellationRequested()) {
      inner.TrySetCanceled();
      return;
    }
    try {
      if constexpr (std::is_void_v<R>) {
        work();
        inner.TrySetResult();
      } else {
        inner.TrySetResult(work());
      }
    } catch (...) {
      inner.TrySetException(std::current_exception());
    }
  }, std::move(ticket));
  return delivered;
}

}  // namespace engine
