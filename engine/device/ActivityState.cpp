/*
 * Holds one process-wide started flag and tells listeners when it changes. SetStarted updates the
 * flag and copies the listeners under the mutex, then calls them in the order they were added, on
 * its own thread.
 */
#include "engine/device/ActivityState.h"

#include <map>
#include <mutex>
#include <vector>

#include "engine/core/ResetRegistry.h"

namespace engine {
namespace {

struct State {
  std::mutex mutex;
  bool started = true;
  std::map<int, std::function<void(bool)>> listeners;
  int nextId = 1;
};

State& Shared() {
  static State* state = new State();  // listeners may leave during static teardown
  return *state;
}

// Listeners belong to live objects and leave with them; a reset only starts the activity again.
[[maybe_unused]] const bool kResetRegistered = ResetRegistry::Register([] {
  // Sets the flag directly, so listeners are not told of a reset.
  std::lock_guard lock(Shared().mutex);
  Shared().started = true;
});

}  // namespace

bool ActivityState::IsStarted() {
  std::lock_guard lock(Shared().mutex);
  return Shared().started;
}

void ActivityState::SetStarted(bool started) {
  std::vector<std::function<void(bool)>> listeners;
  {
    std::lock_guard lock(Shared().mutex);
    if (Shared().started == started) return;
    Shared().started = started;
    // Copied so they run without the lock: a listener may call IsStarted or RemoveListener, which
    // take the same non-recursive mutex.
    for (const auto& [id, listener] : Shared().listeners) listeners.push_back(listener);
  }
  for (const auto& listener : listeners) listener(started);
}

int ActivityState::AddListener(std::function<void(bool started)> listener) {
  std::lock_guard lock(Shared().mutex);
  // Ids are not reused, so removing one twice leaves other listeners alone.
  const int id = Shared().nextId++;
  Shared().listeners.emplace(id, std::move(listener));
  return id;
}

void ActivityState::RemoveListener(int id) {
  std::lock_guard lock(Shared().mutex);
  Shared().listeners.erase(id);
}

}  // namespace engine
