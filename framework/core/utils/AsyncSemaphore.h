#pragma once
// A counting semaphore awaited without blocking a thread: `WaitAsync` completes once a permit is
// free (at once when one is), `Release` hands a permit to the longest waiter. A waiter resumes as
// any task continuation does (posted to the main thread when it waits there).
//
//   co_await permit.WaitAsync();
//   ... one at a time ...
//   permit.Release();
#include <deque>
#include <mutex>

#include "engine/core/Task.h"

namespace mavo::sdk::framework {

class AsyncSemaphore {
 public:
  explicit AsyncSemaphore(int permits = 1) : _permits(permits) {}
  AsyncSemaphore(const AsyncSemaphore&) = delete;
  AsyncSemaphore& operator=(const AsyncSemaphore&) = delete;

  engine::Task<void> WaitAsync() {
    engine::TaskCompletionSource<void> waiter;
    {
      std::lock_guard lock(_mutex);
      if (_permits > 0 && _waiters.empty()) {
        --_permits;
        return engine::CompletedTask();
      }
      _waiters.push_back(waiter);
    }
    return waiter.GetTask();
  }

  // A waiter already completed some other way is skipped, so no permit is lost.
  void Release() {
    while (true) {
      engine::TaskCompletionSource<void> next;
      {
        std::lock_guard lock(_mutex);
        if (_waiters.empty()) {
          ++_permits;
          return;
        }
        next = _waiters.front();
        _waiters.pop_front();
      }
      if (next.TrySetResult()) return;
    }
  }

  int CurrentCount() const {
    std::lock_guard lock(_mutex);
    return _permits;
  }

 private:
  mutable std::mutex _mutex;
  int _permits;
  std::deque<engine::TaskCompletionSource<void>> _waiters;
};

}  // namespace mavo::sdk::framework
