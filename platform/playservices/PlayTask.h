#pragma once
// Service header.
// The store libraries' task ("com.google.android.gms.tasks.Task"): one outcome, a result object or
// an exception object, handed to the listeners added with "addOnSuccessListener" and
// "addOnFailureListener". Listeners run on the main thread, in the
// frame after the outcome or after they were added to a finished task.
#include <memory>

#include "platform/native/JavaObject.h"

namespace platform::playservices {

class PlayTask {
 public:
  static constexpr const char* kClassName = "com.google.android.gms.tasks.Task";
  static void Register();

  // A pending task and the handle that finishes it.
  struct Pending {
    native::JavaObject task;
    std::shared_ptr<native::JavaState> state;
  };
  static Pending Create();
  static void Succeed(const Pending& pending, native::JavaValue result);
  static void Fail(const Pending& pending, native::JavaObject exception);
};

}  // namespace platform::playservices
