#pragma once
// The identity of the calling thread as the runtime reports it: a small number handed out on a
// thread's first question (the process's main thread, which asks during start-up, is 1, named "main")
// and an optional name. Log lines carry both, so every thread the project starts names itself.
#include <string>
#include <string_view>

namespace engine {

class CurrentThread {
 public:
  static int Id();
  // "" until the thread names itself.
  static const std::string& Name();
  // Also names the thread for the operating system (debuggers, `top -H`), cut to its 15 bytes.
  static void SetName(std::string_view name);
  // Sets both, for a test that must reproduce a line of a given thread exactly.
  static void SetIdentityForTesting(std::string_view name, int id);
};

}  // namespace engine
