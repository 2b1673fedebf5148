#pragma once
// Hands a callback with one or two values to the main thread's next update step, from any thread.
// The call is deferred also on the main thread, so it never runs before RunOnMainThread returns.
//
// `Invoke` is the blocking form for work on other threads that needs the main thread's answer
// (the developer bridge's method bodies): it runs the function at once on the main thread, and
// elsewhere posts it and blocks until the main thread has run it.
#include <future>
#include <memory>
#include <stdexcept>
#include <type_traits>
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

  // The function's value, or its failure raised here. Without a live engine it throws
  // std::runtime_error; when the engine shuts down without running it, std::future_error.
  // Never call it from a thread the main thread itself waits for.
  template <class Function>
  static std::invoke_result_t<Function&> Invoke(Function function) {
    using Result = std::invoke_result_t<Function&>;
    engine::Engine* live = engine::Engine::TryCurrent();
    if (live && live->IsMainThread()) return function();
    if (!live) throw std::runtime_error("MainThreadExecutor::Invoke: no main thread is running");
    auto promise = std::make_shared<std::promise<Result>>();
    std::future<Result> result = promise->get_future();
    // The step owns the only promise: dropped unrun, it breaks the promise and frees the waiter.
    live->PostToMain([promise = std::move(promise), function = std::move(function)]() mutable {
      try {
        if constexpr (std::is_void_v<Result>) {
          function();
          promise->set_value();
        } else {
          promise->set_value(function());
        }
      } catch (...) {
        promise->set_exception(std::current_exception());
      }
    });
    return result.get();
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
