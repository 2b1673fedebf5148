#pragma once
// One list of how every process-wide service (singletons, static state) returns to its state at
// process start. Each service registers its own reset beside its definition, so tests start from
// fresh services with one call instead of lists of their own that drift apart.
//
// Settings the composition root chooses for the whole run (the folders of Paths, the stderr switch
// of the log, the desktop link switch) are not state: they are not reset here.
#include <functional>

namespace engine {

class ResetRegistry {
 public:
  // Returns true so a service can register from a namespace-scope constant:
  //   [[maybe_unused]] const bool kReset = engine::ResetRegistry::Register([] { Service::Reset(); });
  // Thread-safe; a reset added while ResetAll runs takes part from the next call.
  static bool Register(std::function<void()> reset);
  // Runs every registered reset once, in registration order. Resets must not rely on one another.
  static void ResetAll();
};

}  // namespace engine
