#pragma once
// Hands a callback with one or two values to the main thread's next update step, from any thread.
// The call is deferred also on the main thread, so it never runs before RunOnMainThread returns.
#include <utility>

#include "engine/core/Engine.h"

namespace mavo::sdk::framework {

class MainThreadExecutor {
 public:
  template <class Callback, class T>
  static void RunOnMainThread(Callback callback, T value) {
    Post([callback = std::move(callback), value = std::move(value)]() mutable {
      if (Present(callback)) callback(std::move(value));
    });
  }
  template <class Callback, class T1, class T2>
  static void RunOnMainThread(Callback callback, T1 value1, T2 value2) {
    Post([callback = std::move(callback), value1 = std::move(value1), value2 = std::move(value2)]() mutable {
      if (Present(callback)) callback(std::move(value1), std::move(value2));
    });
  }

 private:
  // A missing callback (an empty std::function) makes the posted step do nothing.
  template <class Callback>
  static bool Present(const Callback& callback) {
    if constexpr (std::is_constructible_v<bool, const Callback&>) {
      return static_cast<bool>(callback);
    } else {
      return true;
    }
  }
  static void Post(engine::MainThreadQueue::Action action) {
    // Without a live engine there is no main loop to run it.
    if (engine::Engine* live = engine::Engine::TryCurrent()) live->PostToMain(std::move(action));
  }
};

}  // namespace mavo::sdk::framework
