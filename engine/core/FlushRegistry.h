#pragma once
// Services that write on a thread of their own (a record appended in batches) register how to put
// what they hold on disk now. The engine runs every flush where the app may end or a test reads
// the files: Settle, a pause, Quit and its own stop.
#include <functional>

namespace engine {

class FlushRegistry {
 public:
  // Returns true so a service can register from a namespace-scope constant. Thread-safe.
  static bool Register(std::function<void()> flush);
  // Runs every registered flush, in registration order; each returns once its writes are done.
  static void FlushAll();
};

}  // namespace engine
