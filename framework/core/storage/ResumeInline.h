#pragma once
// Awaits a task and resumes on whichever thread completes it, even when the awaiting code runs on
// the main thread. The bridge's own chains of statements use it: each answer arrives on the
// plug-in's thread, and hopping to the main thread between two statements would cost a frame
// each. Only the bridge's internals await this way; its callers resume as usual.
#include <coroutine>
#include <memory>
#include <utility>

#include "engine/core/Task.h"

namespace mavo::sdk::framework::storage::detail {

template <class T>
struct InlineAwaiter {
  engine::Task<T> task;
  bool await_ready() const { return task.IsCompleted(); }
  bool await_suspend(std::coroutine_handle<> handle) {
    engine::detail::Continuation back = task.GetState()->AddContinuation(engine::detail::Continuation(handle, false));
    if (back) {
      (void)back.Release();  // completed meanwhile: go on here
      return false;
    }
    return true;
  }
  decltype(auto) await_resume() const { return task.Result(); }
};

template <class T>
InlineAwaiter<T> Inline(engine::Task<T> task) {
  return InlineAwaiter<T>{std::move(task)};
}

}  // namespace mavo::sdk::framework::storage::detail

#include "engine/core/Engine.h"

namespace mavo::sdk::framework::storage::detail {

// Resumes on the live engine's main thread (in its next update when elsewhere); goes on where it
// is when no engine runs.
struct MainThreadIfLive {
  bool await_ready() const {
    engine::Engine* live = engine::Engine::TryCurrent();
    return !live || live->IsMainThread();
  }
  void await_suspend(std::coroutine_handle<> handle) {
    auto continuation = std::make_shared<engine::detail::Continuation>(handle, true);
    engine::Engine::Current().PostToMain([continuation] { continuation->Run(); });
  }
  void await_resume() const {}
};

}  // namespace mavo::sdk::framework::storage::detail
