#pragma once
// A process-wide list of callbacks that services add from their static initialisers and that run
// in the order added: the shared shape of the engine's reset and flush registries.
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

class CallbackList {
 public:
  // Thread-safe; a callback added while RunAll runs takes part from the next call.
  void Add(std::function<void()> callback) {
    std::lock_guard lock(_mutex);
    _callbacks.push_back(std::move(callback));
  }
  // Runs a copy of the list outside the lock, so a callback may add to it.
  void RunAll() {
    std::vector<std::function<void()>> callbacks;
    {
      std::lock_guard lock(_mutex);
      callbacks = _callbacks;
    }
    for (auto& callback : callbacks) callback();
  }

 private:
  std::mutex _mutex;
  std::vector<std::function<void()>> _callbacks;
};

}  // namespace engine
