#pragma once
// One-shot and repeating timers on the frame clock, fired in the routines phase.
// A repeating timer fires at most once per frame; its next deadline is counted
// from the previous one, so it does not drift with frame jitter.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Scheduler.h"

namespace engine {

class Engine;

struct TimerHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

class Timers {
 public:
  explicit Timers(Engine& engine) : _engine(engine) {}

  TimerHandle After(double seconds, std::function<void()> callback, TimeKind clock = TimeKind::Scaled);
  TimerHandle Every(double interval, std::function<void()> callback, TimeKind clock = TimeKind::Scaled);
  void Cancel(TimerHandle handle);
  bool IsActive(TimerHandle handle) const;
  std::size_t Count() const;

  void Tick();

  // Expires when these timers are destroyed (with their engine), for owners that may outlive them.
  std::weak_ptr<const void> Life() const { return _life; }

 private:
  struct Entry {
    uint64_t id;
    double interval;
    double deadline;
    bool repeat;
    TimeKind clock;
    int64_t frameAdded;
    std::function<void()> callback;
    bool dead = false;
  };
  double Now(TimeKind clock) const;
  Entry* Find(uint64_t id) const;
  TimerHandle Add(double seconds, std::function<void()> callback, TimeKind clock, bool repeat);

  Engine& _engine;
  uint64_t _nextId = 1;
  std::vector<std::unique_ptr<Entry>> _entries;
  std::shared_ptr<const char> _life = std::make_shared<const char>('\0');
};

}  // namespace engine
