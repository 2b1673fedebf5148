#pragma once
// Actions handed to the main thread from any thread. The frame loop drains the
// queue once per frame; an action posted while the queue drains waits for the
// next frame, so a self-reposting action cannot stall a frame.
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
 public:
  using Action = std::function<void()>;

  void Post(Action action);
  // Runs every action queued before the call; returns how many ran. A failing action is logged and the rest still run.
  std::size_t Drain();
  std::size_t Pending() const;

 private:
  mutable std::mutex _mutex;
  std::vector<Action> _queue;
  std::vector<Action> _running;
};

}  // namespace engine
