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

// Handles are kept in id order (ids only grow on one engine's timers), so lookups bisect.
std::vector<TimerHandle>::const_iterator TimerOwner::FindHandle(TimerHandle handle) const {
  auto it = std::lower_bound(_handles.begin(), _handles.end(), handle.id,
                             [](TimerHandle h, uint64_t id) { return h.id < id; });
  return it != _handles.end() && it->id == handle.id ? it : _handles.end();
}

// Spent handles are dropped once the list has doubled since the last sweep, so an owner with
// many pending timers pays a constant amount per new one.
void TimerOwner::Prune() {
  Timers* timers = LiveTimers();
  if (!timers) {
    _handles.clear();
    _sweptSize = 0;
    return;
  }
  if (_handles.size() < std::max<std::size_t>(16, 2 * _sweptSize)) return;
  std::erase_if(_handles, [timers](TimerHandle handle) { return !timers->IsActive(handle); });
  _sweptSize = _handles.size();
}

TimerHandle TimerOwner::Add(double seconds, std::function<void()> callback, TimeKind clock, bool repeat) {
  if (!callback) return {};
  Timers& timers = Engine::Current().GetTimers();
  if (&timers != LiveTimers()) {
    // A new engine (or the first timer): the old one's handles mean nothing there.
    _handles.clear();
    _sweptSize = 0;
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
  auto it = FindHandle(handle);
  if (it != _handles.end()) {
    if (Timers* timers = LiveTimers()) timers->Cancel(*it);
    _handles.erase(it);
  }
  handle = {};
}

bool TimerOwner::IsActive(TimerHandle handle) const {
  Timers* timers = LiveTimers();
  if (!timers || !handle) return false;
  return FindHandle(handle) != _handles.end() && timers->IsActive(handle);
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
  _sweptSize = 0;
  _generation = std::make_shared<char>('\0');
  // Waits resume with a cancellation; the next ones take a fresh token.
  CancellationTokenSource canceled = std::exchange(_cancel, CancellationTokenSource());
  canceled.Cancel();
}

}  // namespace engine
