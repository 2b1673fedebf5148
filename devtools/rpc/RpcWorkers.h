#pragma once
// The bridge's own worker threads. Every received message is handled on one of them, and every
// answer to one of the app's requests completes there, so neither a connection's I/O thread nor
// the main thread ever runs a handler or a continuation. A handler may block its worker while
// the main thread runs its body (MainThreadExecutor::Invoke); the pool is kept apart from the
// engine's workers so that never delays a decode.
#include <functional>

namespace devtools {

class RpcWorkers {
 public:
  using Executor = std::function<void(std::function<void()>)>;

  // Queues `job`; a failing job is logged and the worker goes on.
  static void Post(std::function<void()> job);
  // Posts to the pool (what peers use unless they are given another executor).
  static Executor Default();
  // Blocks until no job is queued or running.
  static void WaitIdle();
  // Makes the threads now (whoever uses them at the process's end must be made after them).
  static void Start();
};

}  // namespace devtools
