/*
 * Collects actions from any thread in one locked list and runs them in posting order on the thread
 * that calls Drain.
 */
#include "engine/core/MainThreadQueue.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace engine {

void MainThreadQueue::Post(Action action) {
  if (!action) return;
  std::lock_guard lock(_mutex);
  _queue.push_back(std::move(action));
}

std::size_t MainThreadQueue::Drain() {
  {
    std::lock_guard lock(_mutex);
    if (_queue.empty()) return 0;
    // The batch runs unlocked, so actions may Post, but they must not call Drain, which would swap
    // the vector being iterated.
    _running.swap(_queue);
  }
  std::size_t count = _running.size();
  for (auto& action : _running) {
    try {
      action();
    } catch (const std::exception& e) {
      Log::Error(std::string("Main-thread action failed: ") + e.what());
    } catch (...) {
      Log::Error("Main-thread action failed with an unknown exception");
    }
  }
  _running.clear();
  return count;
}

std::size_t MainThreadQueue::Pending() const {
  std::lock_guard lock(_mutex);
  return _queue.size();
}

}  // namespace engine
