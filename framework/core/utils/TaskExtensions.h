#pragma once
// Task helpers of the framework: the way back to the main thread after work elsewhere, and
// awaiting a task whose failure is handled instead of rethrown.
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/Async.h"
#include "engine/core/Task.h"

namespace mavo::sdk::framework {

class TaskExtensions {
 public:
  // Completes at once on the main thread; elsewhere continues in the main thread's next update.
  static engine::SwitchToMainThread SwitchToMainThreadIfNeeded() { return {}; }

  // Awaits `task`; a failure goes to `onError` (when given) and the result completes normally.
  static engine::Task<void> CatchError(engine::Task<void> task, std::function<void(std::exception_ptr)> onError = {}) {
    try {
      co_await task;
    } catch (...) {
      if (onError) onError(std::current_exception());
    }
  }

  // The task's value, or what `onError` makes of its failure.
  template <class T>
  static engine::Task<T> CatchError(engine::Task<T> task, std::function<T(std::exception_ptr)> onError) {
    std::exception_ptr failure;
    try {
      co_return co_await task;
    } catch (...) {
      failure = std::current_exception();
    }
    co_return onError ? onError(failure) : T{};
  }
};

}  // namespace mavo::sdk::framework
