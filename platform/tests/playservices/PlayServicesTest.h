#pragma once
// The store libraries' tests: a running engine (the tasks' listeners run on its main thread), the
// libraries back at their start, and a listener that records what a task hands it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "platform/native/EnginePlayer.h"
#include "platform/native/JavaObject.h"
#include "platform/native/JavaProxy.h"

namespace platform::playservices::testing {

// An "OnSuccessListener" or "OnFailureListener": each value it was handed, in order.
class TaskListener final : public native::JavaProxy {
 public:
  explicit TaskListener(bool forSuccess)
      : JavaProxy(forSuccess ? "com.google.android.gms.tasks.OnSuccessListener"
                             : "com.google.android.gms.tasks.OnFailureListener") {
    Implement(forSuccess ? "onSuccess" : "onFailure", [this](native::JavaObject value) { values.push_back(value); });
  }
  std::vector<native::JavaObject> values;
};

class PlayServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::ResetRegistry::ResetAll(); }
  void TearDown() override {
    engine.Settle();
    engine::ResetRegistry::ResetAll();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Step(1.0f / 60);
  }
  static native::JavaObject Activity() {
    return native::JavaClass::Find(native::EnginePlayer::kClassName).GetStatic<native::JavaObject>("currentActivity");
  }
  // Both listeners on `task`.
  struct Listeners {
    std::shared_ptr<TaskListener> success = std::make_shared<TaskListener>(true);
    std::shared_ptr<TaskListener> failure = std::make_shared<TaskListener>(false);
  };
  static Listeners Listen(const native::JavaObject& task) {
    Listeners listeners;
    task.Call<native::JavaObject>("addOnSuccessListener", native::JavaObject::ForProxy(listeners.success));
    task.Call<native::JavaObject>("addOnFailureListener", native::JavaObject::ForProxy(listeners.failure));
    return listeners;
  }

  engine::Engine engine;
};

}  // namespace platform::playservices::testing
