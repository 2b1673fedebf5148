#pragma once
// Awaitable tasks on C++20 coroutines.
//
// - A task function starts at once and runs until its first suspension (like the
//   async functions the game's code was written against).
// - A continuation resumes on the main thread when it was suspended on the main
//   thread and the task completes elsewhere (it is posted to the main-thread
//   queue); otherwise it resumes inline on the completing thread.
// - A suspended coroutine is owned by whatever it waits on. If that owner is
//   dropped without completing (a completion source that is never set, the
//   engine shut down), the coroutine frame is destroyed, not leaked.
// - Completion is first-wins: later TrySet* calls are ignored.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/Cancellation.h"

namespace engine {

template <class T = void>
class Task;

namespace detail {

// Either a suspended coroutine or a callback, plus where it must resume.
class Continuation {
 public:
  Continuation() = default;
  Continuation(std::coroutine_handle<> handle, bool resumeOnMain) : _handle(handle), _onMain(resumeOnMain) {}
  Continuation(std::function<void()> callback, bool resumeOnMain) : _callback(std::move(callback)), _onMain(resumeOnMain) {}
  Continuation(Continuation&& other) noexcept
      : _handle(std::exchange(other._handle, {})), _callback(std::move(other._callback)), _onMain(other._onMain) {}
  Continuation& operator=(Continuation&& other) noexcept {
    if (this != &other) {
      Reset();
      _handle = std::exchange(other._handle, {});
      _callback = std::move(other._callback);
      _onMain = other._onMain;
    }
    return *this;
  }
  Continuation(const Continuation&) = delete;
  Continuation& operator=(const Continuation&) = delete;
  ~Continuation() { Reset(); }

  explicit operator bool() const { return _handle || _callback; }
  // Gives up ownership of the coroutine without resuming or destroying it.
  std::coroutine_handle<> Release() { return std::exchange(_handle, {}); }
  bool ResumeOnMain() const { return _onMain; }
  // Runs it here and now.
  void Run() {
    if (auto handle = std::exchange(_handle, {})) {
      handle.resume();
    } else if (_callback) {
      auto callback = std::move(_callback);
      _callback = nullptr;
      callback();
    }
  }

 private:
  void Reset() {
    if (auto handle = std::exchange(_handle, {})) handle.destroy();
    _callback = nullptr;
  }
  std::coroutine_handle<> _handle;
  std::function<void()> _callback;
  bool _onMain = false;
};

// True when called on the live engine's main thread.
bool OnMainThread();
// Runs the continuation inline, or posts it to the main thread when it must resume there and this is another thread.
void Dispatch(Continuation continuation);

enum class TaskStatus { Pending, Succeeded, Faulted, Canceled };

struct TaskStateBase {
  mutable std::mutex mutex;
  TaskStatus status = TaskStatus::Pending;
  std::exception_ptr error;
  std::vector<Continuation> continuations;

  bool IsDone() const {
    std::lock_guard lock(mutex);
    return status != TaskStatus::Pending;
  }
  TaskStatus Status() const {
    std::lock_guard lock(mutex);
    return status;
  }
  // Adds a continuation; returns it back (still set) when the task is already done.
  Continuation AddContinuation(Continuation continuation) {
    std::lock_guard lock(mutex);
    if (status != TaskStatus::Pending) return continuation;
    continuations.push_back(std::move(continuation));
    return {};
  }
  void RunContinuations(std::vector<Continuation> list) {
    for (auto& continuation : list) Dispatch(std::move(continuation));
  }
  // Called with the lock held; returns false when already completed.
  bool MarkDone(TaskStatus newStatus, std::exception_ptr newError) {
    if (status != TaskStatus::Pending) return false;
    status = newStatus;
    error = std::move(newError);
    return true;
  }
  void ThrowIfFailed() const {
    switch (status) {
      case TaskStatus::Succeeded: return;
      case TaskStatus::Faulted: std::rethrow_exception(error);
      case TaskStatus::Canceled: throw OperationCanceledException();
      case TaskStatus::Pending: throw std::logic_error("Task result read before completion");
    }
  }
};

template <class T>
struct TaskState : TaskStateBase {
  std::optional<T> value;

  bool TrySetResult(T result) {
    std::vector<Continuation> list;
    {
      std::lock_guard lock(mutex);
      if (!MarkDone(TaskStatus::Succeeded, nullptr)) return false;
      value.emplace(std::move(result));
      list.swap(continuations);
    }
    RunContinuations(std::move(list));
    return true;
  }
  T Result() const {
    std::lock_guard lock(mutex);
    ThrowIfFailed();
    return *value;
  }
};

template <>
struct TaskState<void> : TaskStateBase {
  bool TrySetResult() {
    std::vector<Continuation> list;
    {
      std::lock_guard lock(mutex);
      if (!MarkDone(TaskStatus::Succeeded, nullptr)) return false;
      list.swap(continuations);
    }
    RunContinuations(std::move(list));
    return true;
  }
  void Result() const {
    std::lock_guard lock(mutex);
    ThrowIfFailed();
  }
};

// Faults the state, or cancels it when the exception is an OperationCanceledException.
inline bool TrySetException(TaskStateBase& state, std::exception_ptr error) {
  TaskStatus status = TaskStatus::Faulted;
  try {
    std::rethrow_exception(error);
  } catch (const OperationCanceledException&) {
    status = TaskStatus::Canceled;
  } catch (...) {
  }
  std::vector<Continuation> list;
  {
    std::lock_guard lock(state.mutex);
    if (!state.MarkDone(status, status == TaskStatus::Faulted ? error : nullptr)) return false;
    list.swap(state.continuations);
  }
  state.RunContinuations(std::move(list));
  return true;
}

inline bool TrySetCanceled(TaskStateBase& state) {
  std::vector<Continuation> list;
  {
    std::lock_guard lock(state.mutex);
    if (!state.MarkDone(TaskStatus::Canceled, nullptr)) return false;
    list.swap(state.continuations);
  }
  state.RunContinuations(std::move(list));
  return true;
}

template <class T>
struct TaskAwaiter {
  std::shared_ptr<TaskState<T>> state;
  bool await_ready() const { return state->IsDone(); }
  bool await_suspend(std::coroutine_handle<> handle) {
    Continuation back = state->AddContinuation(Continuation(handle, OnMainThread()));
    if (back) {
      // Completed meanwhile: resume now without destroying the frame.
      (void)back.Release();
      return false;
    }
    return true;
  }
  T await_resume() const { return state->Result(); }
};

// Publishes the result only after the coroutine frame is gone, so continuations
// never run while the finished frame still holds its locals.
template <class T>
struct FinalAwaiter {
  bool await_ready() const noexcept { return false; }
  template <class Promise>
  void await_suspend(std::coroutine_handle<Promise> handle) noexcept {
    auto state = std::move(handle.promise().state);
    auto error = std::move(handle.promise().error);
    if constexpr (std::is_void_v<T>) {
      handle.destroy();
      if (error) TrySetException(*state, error); else state->TrySetResult();
    } else {
      auto value = std::move(handle.promise().value);
      handle.destroy();
      if (error) TrySetException(*state, error); else state->TrySetResult(std::move(*value));
    }
  }
  void await_resume() const noexcept {}
};

template <class T>
struct TaskPromiseBase {
  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
  std::exception_ptr error;
  std::suspend_never initial_suspend() noexcept { return {}; }
  FinalAwaiter<T> final_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept { error = std::current_exception(); }
  // A frame destroyed while suspended (its wait was dropped) never finishes: its awaiters see a cancellation
  // instead of waiting for ever.
  ~TaskPromiseBase() {
    if (state) TrySetCanceled(*state);
  }
};

template <class T>
struct TaskPromise : TaskPromiseBase<T> {
  std::optional<T> value;
  Task<T> get_return_object();
  template <class U>
  void return_value(U&& result) { value.emplace(std::forward<U>(result)); }
};

template <>
struct TaskPromise<void> : TaskPromiseBase<void> {
  Task<void> get_return_object();
  void return_void() {}
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::TaskPromise<T>;
  using State = detail::TaskState<T>;

  Task() = default;
  explicit Task(std::shared_ptr<State> state) : _state(std::move(state)) {}

  bool IsValid() const { return _state != nullptr; }
  bool IsCompleted() const { return _state && _state->IsDone(); }
  bool IsSucceeded() const { return _state && _state->Status() == detail::TaskStatus::Succeeded; }
  bool IsFaulted() const { return _state && _state->Status() == detail::TaskStatus::Faulted; }
  bool IsCanceled() const { return _state && _state->Status() == detail::TaskStatus::Canceled; }
  // The result; rethrows the failure, or OperationCanceledException. Throws std::logic_error while pending.
  decltype(auto) Result() const { return _state->Result(); }
  std::exception_ptr Exception() const {
    if (!_state) return nullptr;
    std::lock_guard lock(_state->mutex);
    return _state->error;
  }
  // Calls `callback` once the task is done (under the same thread rule as an await).
  void OnCompleted(std::function<void()> callback) const {
    detail::Continuation back = _state->AddContinuation(detail::Continuation(std::move(callback), detail::OnMainThread()));
    if (back) back.Run();
  }

  detail::TaskAwaiter<T> operator co_await() const { return {_state}; }

  const std::shared_ptr<State>& GetState() const { return _state; }

 private:
  std::shared_ptr<State> _state;
};

namespace detail {
template <class T>
Task<T> TaskPromise<T>::get_return_object() { return Task<T>(this->state); }
inline Task<void> TaskPromise<void>::get_return_object() { return Task<void>(this->state); }
}  // namespace detail

namespace detail {
// Shared by the copies of one completion source; when the last copy goes without completing, the task is
// canceled, so whoever awaits it is released (a suspended awaiter otherwise keeps itself alive through the task).
template <class T>
struct SourceGuard {
  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
  SourceGuard() = default;
  SourceGuard(const SourceGuard&) = delete;
  SourceGuard& operator=(const SourceGuard&) = delete;
  ~SourceGuard() { TrySetCanceled(*state); }
};
}  // namespace detail

// Completion source: a task completed by hand; the first completion wins.
// Dropping every copy of a source that never completed cancels its task.
template <class T = void>
class TaskCompletionSource {
 public:
  TaskCompletionSource() : _guard(std::make_shared<detail::SourceGuard<T>>()) {}

  Task<T> GetTask() const { return Task<T>(_guard->state); }
  template <class... U>
  bool TrySetResult(U&&... value) { return _guard->state->TrySetResult(std::forward<U>(value)...); }
  bool TrySetException(std::exception_ptr error) { return detail::TrySetException(*_guard->state, std::move(error)); }
  bool TrySetCanceled() { return detail::TrySetCanceled(*_guard->state); }
  bool IsCompleted() const { return _guard->state->IsDone(); }

 private:
  std::shared_ptr<detail::SourceGuard<T>> _guard;
};

template <class T>
Task<std::decay_t<T>> FromResult(T&& value) {
  TaskCompletionSource<std::decay_t<T>> source;
  source.TrySetResult(std::forward<T>(value));
  return source.GetTask();
}
inline Task<void> CompletedTask() {
  TaskCompletionSource<void> source;
  source.TrySetResult();
  return source.GetTask();
}
template <class T = void>
Task<T> FromException(std::exception_ptr error) {
  TaskCompletionSource<T> source;
  source.TrySetException(std::move(error));
  return source.GetTask();
}
template <class T = void>
Task<T> CanceledTask() {
  TaskCompletionSource<T> source;
  source.TrySetCanceled();
  return source.GetTask();
}

}  // namespace engine
