#include "engine/core/TimerOwner.h"

#include <algorithm>
#include <utility>

#include "engine/core/Engine.h"

namespace engine {

TimerOwner::TimerOwner() : _generation(std::make_shared<char>('\0')) {}

TimerOwner::~TimerOwner() {
  if (Timers* timers = LiveTimers())
    for (TimerHandle handle : _handles) timers->Cancel(handle);
  _cancel.Cancel();
}

Timers* TimerOwner::LiveTimers() const { return _timers && !_timersLife.expired() ? _timers : nullptr; }

void TimerOwner::Prune() {
  Timers* timers = LiveTimers();
  if (!timers) {
    _handles.clear();
    return;
  }
  std::erase_if(_handles, [timers](TimerHandle handle) { return !timers->IsActive(handle); });
}

TimerHandle TimerOwner::Add(double seconds, std::function<void()> callback, TimeKind clock, bool repeat) {
  if (!callback) return {};
  Timers& timers = Engine::Current().GetTimers();
  if (&timers != LiveTimers()) {
    // A new engine (or the first timer): the old one's handles mean nothing there.
    _handles.clear();
    _timers = &timers;
    _timersLife = timers.Life();
  }
  Prune();
  std::weak_ptr<char> armed = _generation;
  auto run = [armed, callback = std::move(callback)] {
    if (!armed.expired()) callback();
  };
  TimerHandle handle = repeat ? timers.Every(seconds, std::move(run), clock) : timers.After(seconds, std::move(run), clock);
  _handles.push_back(handle);
  return handle;
}

TimerHandle TimerOwner::After(double seconds, std::function<void()> callback, TimeKind clock) {
  return Add(seconds, std::move(callback), clock, false);
}

TimerHandle TimerOwner::Every(double interval, std::function<void()> callback, TimeKind clock) {
  return Add(interval, std::move(callback), clock, true);
}

void TimerOwner::Cancel(TimerHandle& handle) {
  if (!handle) return;
  auto it = std::find_if(_handles.begin(), _handles.end(), [&](TimerHandle h) { return h.id == handle.id; });
  if (it != _handles.end()) {
    if (Timers* timers = LiveTimers()) timers->Cancel(*it);
    _handles.erase(it);
  }
  handle = {};
}

bool TimerOwner::IsActive(TimerHandle handle) const {
  Timers* timers = LiveTimers();
  if (!timers || !handle) return false;
  return std::any_of(_handles.begin(), _handles.end(), [&](TimerHandle h) { return h.id == handle.id; }) &&
         timers->IsActive(handle);
}

std::size_t TimerOwner::Count() const {
  Timers* timers = LiveTimers();
  if (!timers) return 0;
  return static_cast<std::size_t>(
      std::count_if(_handles.begin(), _handles.end(), [timers](TimerHandle h) { return timers->IsActive(h); }));
}

void TimerOwner::Reset() {
  if (Timers* timers = LiveTimers())
    for (TimerHandle handle : _handles) timers->Cancel(handle);
  _handles.clear();
  _generation = std::make_shared<char>('\0');
  // Waits resume with a cancellation; the next ones take a fresh token.
  CancellationTokenSource canceled = std::exchange(_cancel, CancellationTokenSource());
  canceled.Cancel();
}

}  // namespace engine
