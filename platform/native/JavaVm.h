#pragma once
// Service header.
// The runtime of the Java side: which threads are attached to it, which classes exist, and how
// many handles are alive.
//
// The process's main thread (the engine's) is attached from the start, as the phone's engine
// attaches its own; every other thread attaches before it calls (`JavaThread` and
// `ScopedJavaAttach` do it for the threads the Java side or the framework start). Classes come
// from the project's Java-side libraries (each adds itself to JavaLibraries), loaded on first use;
// a test may register a class of the same name over one of them until the next reset.
#include <cstdint>
#include <string_view>

namespace platform::native {

class JavaVm {
 public:
  // Idempotent. The main thread cannot be detached.
  static void AttachCurrentThread();
  static void DetachCurrentThread();
  static bool IsCurrentThreadAttached();
  // Throws "java.lang.IllegalStateException" naming `what` when the calling thread is not attached.
  static void RequireAttached(std::string_view what);

  // Object and class handles not yet released.
  static int64_t LiveHandleCount();
  static bool HasClass(std::string_view name);
};

// Attaches the calling thread for the scope when it is not attached already.
class ScopedJavaAttach {
 public:
  ScopedJavaAttach();
  ~ScopedJavaAttach();
  ScopedJavaAttach(const ScopedJavaAttach&) = delete;
  ScopedJavaAttach& operator=(const ScopedJavaAttach&) = delete;

 private:
  bool _attached;
};

}  // namespace platform::native
