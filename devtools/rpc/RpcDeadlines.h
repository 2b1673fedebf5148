#pragma once
// Time-outs of the bridge on the engine's frame clock (unscaled time): a request's answer or a
// connection attempt waits so many seconds of frames. One frame hook serves every deadline, and
// cancelling one is a flag, so a stream of log messages each with its 10 s time-out costs little.
//
// A deadline set on the main thread counts from the current frame time; one set on another
// thread counts from the frame in which the main thread takes it in (at most a frame later).
// Without a live engine a deadline never expires.
#include <atomic>
#include <functional>
#include <memory>

namespace devtools {

class RpcDeadline {
 public:
  RpcDeadline(double seconds, std::function<void()> onExpire) : _seconds(seconds), _onExpire(std::move(onExpire)) {}
  // Any thread; the expiry never runs afterwards (unless it is running already).
  void Cancel() { _cancelled.store(true); }
  bool IsCancelled() const { return _cancelled.load(); }

 private:
  friend class RpcDeadlinesAccess;
  double _seconds;
  double _due = 0;
  std::function<void()> _onExpire;
  std::atomic<bool> _cancelled{false};
};

class RpcDeadlines {
 public:
  // `onExpire` runs once on the main thread, in a frame's update phase, when `seconds` have passed.
  static std::shared_ptr<RpcDeadline> After(double seconds, std::function<void()> onExpire);
  // Drops every deadline unfired (tests).
  static void Reset();
};

}  // namespace devtools
