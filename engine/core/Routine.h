#pragma once
// Frame-stepped routines: coroutines that yield wait instructions, stepped once
// per frame by the scheduler. A routine started on a component stops when the
// component is disabled by deactivation or destroyed.
//
//   engine::Routine Blink(Image* image) {
//     for (;;) {
//       co_yield engine::WaitForSeconds(0.5f);
//       co_yield nullptr;               // one frame
//       co_yield OtherRoutine();        // runs to its end first
//     }
//   }
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Task.h"

namespace engine {

class Routine;

struct YieldInstruction {
  enum class Kind { NextFrame, Seconds, SecondsRealtime, Until, Frames, Nested };
  Kind kind = Kind::NextFrame;
  double seconds = 0;
  int frames = 0;
  std::function<bool()> condition;  // Until: resume once it returns true
  std::shared_ptr<Routine> nested;
};

inline YieldInstruction WaitForSeconds(double seconds) { return {YieldInstruction::Kind::Seconds, seconds, 0, {}, {}}; }
inline YieldInstruction WaitForSecondsRealtime(double seconds) {
  return {YieldInstruction::Kind::SecondsRealtime, seconds, 0, {}, {}};
}
inline YieldInstruction WaitUntil(std::function<bool()> condition) {
  return {YieldInstruction::Kind::Until, 0, 0, std::move(condition), {}};
}
inline YieldInstruction WaitWhile(std::function<bool()> condition) {
  return WaitUntil([c = std::move(condition)] { return !c(); });
}
inline YieldInstruction WaitForFrames(int frames) { return {YieldInstruction::Kind::Frames, 0, frames, {}, {}}; }
template <class T>
YieldInstruction WaitForTask(const Task<T>& task) {
  return WaitUntil([task] { return task.IsCompleted(); });
}

class [[nodiscard]] Routine {
 public:
  struct promise_type {
    YieldInstruction current;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(YieldInstruction instruction) {
      current = std::move(instruction);
      return {};
    }
    std::suspend_always yield_value(std::nullptr_t) {
      current = YieldInstruction{};
      return {};
    }
    std::suspend_always yield_value(Routine&& nested);
    template <class T>
    std::suspend_always yield_value(const Task<T>& task) {
      current = WaitForTask(task);
      return {};
    }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (_handle) _handle.destroy();
      _handle = std::exchange(other._handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (_handle) _handle.destroy();
  }

  bool IsValid() const { return static_cast<bool>(_handle); }
  bool Done() const { return !_handle || _handle.done(); }
  // Runs to the next yield; returns false when the routine has ended.
  bool Resume() {
    if (Done()) return false;
    _handle.resume();
    return !_handle.done();
  }
  std::exception_ptr Error() const { return _handle ? _handle.promise().error : nullptr; }
  YieldInstruction TakeInstruction() { return std::move(_handle.promise().current); }

 private:
  explicit Routine(std::coroutine_handle<promise_type> handle) : _handle(handle) {}
  std::coroutine_handle<promise_type> _handle;
};

inline std::suspend_always Routine::promise_type::yield_value(Routine&& nested) {
  current = YieldInstruction{YieldInstruction::Kind::Nested, 0, 0, {}, std::make_shared<Routine>(std::move(nested))};
  return {};
}

// Identifies a started routine; 0 is none.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

}  // namespace engine
