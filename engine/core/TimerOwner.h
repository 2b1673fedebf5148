#pragma once
// The timers and waits of one owner (a component, a screen, a service). When the owner is
// destroyed or reset, everything it still has pending is canceled, so a callback may use its
// owner freely and guards nothing itself:
//
//   class LoadingView : ... { engine::TimerOwner _timers; };
//   _timers.After(5, [this] { CloseSelf(); });     // never runs once the view is gone
//   co_await engine::Delay(2, _timers.Token());     // a wait its owner's reset cancels
//
// Main thread. A timer runs on the engine that was current when it was set; an owner that
// outlives that engine only forgets it.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Cancellation.h"
#include "engine/core/Timers.h"

namespace engine {

class TimerOwner {
 public:
  TimerOwner();
  ~TimerOwner();
  // An owner's timers are its own: a copy (a cloned component) starts with none, and assigning
  // to an owner (a service reset to a fresh value of itself) cancels what it had pending.
  TimerOwner(const TimerOwner&) : TimerOwner() {}
  TimerOwner& operator=(const TimerOwner&) {
    Reset();
    return *this;
  }

  TimerHandle After(double seconds, std::function<void()> callback, TimeKind clock = TimeKind::Scaled);
  TimerHandle Every(double interval, std::function<void()> callback, TimeKind clock = TimeKind::Scaled);
  // Cancels one of this owner's timers and empties the handle; an empty or spent handle is fine.
  void Cancel(TimerHandle& handle);
  bool IsActive(TimerHandle handle) const;
  // This owner's timers still to fire.
  std::size_t Count() const;

  // Canceled by Reset and by destruction: hand it to the owner's waits and work.
  CancellationToken Token() const { return _cancel.Token(); }

  // Cancels every pending timer and wait; the owner takes new ones afterwards.
  void Reset();

 private:
  TimerHandle Add(double seconds, std::function<void()> callback, TimeKind clock, bool repeat);
  Timers* LiveTimers() const;
  void Prune();
  std::vector<TimerHandle>::const_iterator FindHandle(TimerHandle handle) const;

  Timers* _timers = nullptr;              // where this owner's timers were set
  std::weak_ptr<const void> _timersLife;  // expires with them
  std::vector<TimerHandle> _handles;
  std::size_t _sweptSize = 0;  // handles left by the last sweep
  std::shared_ptr<char> _generation;  // the timers' callbacks hold it weakly: a reset disarms them
  CancellationTokenSource _cancel;
};

}  // namespace engine
