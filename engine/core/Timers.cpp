/*
 * Keeps timers in a list ordered by id and fires the due ones from Tick. After and Every share
 * Add, which appends an entry and hands back its id; Cancel and IsActive bisect the list for that
 * id. Cancelling merely marks an entry dead, and removal waits for the end of Tick, so a callback
 * can add or cancel timers during the walk.
 */
#include "engine/core/Timers.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

double Timers::Now(TimeKind clock) const {
  return clock == TimeKind::Scaled ? _engine.Time().time : _engine.Time().unscaledTime;
}

TimerHandle Timers::Add(double seconds, std::function<void()> callback, TimeKind clock, bool repeat) {
  if (!callback) return {};
  auto entry = std::make_unique<Entry>();
  entry->id = _nextId++;
  // A negative delay counts as zero.
  entry->interval = std::max(0.0, seconds);
  entry->deadline = Now(clock) + entry->interval;
  entry->repeat = repeat;
  entry->clock = clock;
  // Tick skips entries added in the current frame, so even a zero delay waits for a later one.
  entry->frameAdded = _engine.Time().frameCount;
  entry->callback = std::move(callback);
  TimerHandle handle{entry->id};
  _entries.push_back(std::move(entry));
  return handle;
}

TimerHandle Timers::After(double seconds, std::function<void()> callback, TimeKind clock) {
  return Add(seconds, std::move(callback), clock, false);
}

TimerHandle Timers::Every(double interval, std::function<void()> callback, TimeKind clock) {
  return Add(interval, std::move(callback), clock, true);
}

// Entries are appended in id order and removed in place, so they stay sorted by id.
Timers::Entry* Timers::Find(uint64_t id) const {
  auto it = std::lower_bound(_entries.begin(), _entries.end(), id,
                             [](const std::unique_ptr<Entry>& entry, uint64_t key) { return entry->id < key; });
  return it != _entries.end() && (*it)->id == id ? it->get() : nullptr;
}

void Timers::Cancel(TimerHandle handle) {
  if (Entry* entry = Find(handle.id)) entry->dead = true;
}

bool Timers::IsActive(TimerHandle handle) const {
  const Entry* entry = Find(handle.id);
  return entry && !entry->dead;
}

std::size_t Timers::Count() const {
  return static_cast<std::size_t>(std::count_if(_entries.begin(), _entries.end(), [](const auto& e) { return !e->dead; }));
}

void Timers::Tick() {
  int64_t frame = _engine.Time().frameCount;
  // Fixed before any callback runs: timers added by callbacks wait for the next Tick. Indexing
  // survives the list reallocating, and the entries themselves stay put on the heap.
  std::size_t count = _entries.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry* entry = _entries[i].get();
    if (entry->dead || entry->frameAdded >= frame) continue;
    if (Now(entry->clock) + 1e-6 < entry->deadline) continue;
    if (entry->repeat) {
      // Counted from the old deadline: with interval 0.5 and deadline 1.0, firing at 1.2 sets 1.5,
      // not 1.7.
      entry->deadline += std::max(entry->interval, 1e-9);
    } else {
      // Dead before its callback runs, so IsActive is already false inside it.
      entry->dead = true;
    }
    try {
      entry->callback();
    } catch (const std::exception& e) {
      Log::Error(std::string("Timer callback failed: ") + e.what());
    } catch (...) {
      Log::Error("Timer callback failed with an unknown exception");
    }
  }
  std::erase_if(_entries, [](const std::unique_ptr<Entry>& e) { return e->dead; });
}

}  // namespace engine
