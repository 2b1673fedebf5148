/*
 * Runs callbacks when their time is up, on the engine's main thread and its unscaled clock. A
 * deadline set on the main thread goes straight into a heap; one set elsewhere waits in an inbox
 * until the main thread gives it a due time. Tick, hooked into each frame's update, empties the
 * inbox and fires what is due. One mutex guards this shared state.
 */
#include "devtools/rpc/RpcDeadlines.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/Timers.h"

namespace devtools {
namespace {

using Entry = std::shared_ptr<RpcDeadline>;

struct State {
  std::mutex mutex;
  std::vector<Entry> inbox;  // set off the main thread, not yet given a due time
  std::vector<Entry> heap;   // by due time, soonest first
  std::weak_ptr<const void> hookedEngine;
};

State& Shared() {
  static State state;
  return state;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { RpcDeadlines::Reset(); });

}  // namespace

class RpcDeadlinesAccess {
 public:
  static double Seconds(const Entry& e) { return e->_seconds; }
  static double& Due(const Entry& e) { return e->_due; }
  // Checked again here because a callback fired earlier in the same tick may have cancelled this
  // one.
  static void Fire(const Entry& e) {
    if (!e->IsCancelled() && e->_onExpire) e->_onExpire();
  }
};

namespace {

// The standard heap puts the greatest element in front, so comparing by "later" brings the soonest
// there.
bool Later(const Entry& a, const Entry& b) { return RpcDeadlinesAccess::Due(a) > RpcDeadlinesAccess::Due(b); }

// Main thread, lock held.
void Schedule(State& state, const Entry& entry, double now) {
  // Must be set before the push, which orders by it. An inbox entry counts from when it is taken:
  // 5 seconds taken at 12 is due at 17.
  RpcDeadlinesAccess::Due(entry) = now + RpcDeadlinesAccess::Seconds(entry);
  state.heap.push_back(entry);
  std::push_heap(state.heap.begin(), state.heap.end(), Later);
}

void TakeInbox(State& state, double now) {
  for (const Entry& entry : state.inbox) Schedule(state, entry, now);
  state.inbox.clear();
}

void Tick(engine::Engine& live) {
  State& state = Shared();
  const double now = live.Time().unscaledTime;
  std::vector<Entry> due;
  {
    std::lock_guard lock(state.mutex);
    TakeInbox(state, now);
    while (!state.heap.empty() && RpcDeadlinesAccess::Due(state.heap.front()) <= now + 1e-6) {
      std::pop_heap(state.heap.begin(), state.heap.end(), Later);
      if (!state.heap.back()->IsCancelled()) due.push_back(std::move(state.heap.back()));
      state.heap.pop_back();
    }
  }
  // Fired with the lock released, as a callback may call After, which locks the same mutex.
  for (const Entry& entry : due) RpcDeadlinesAccess::Fire(entry);
}

// Main thread: one hook per engine; a new engine starts with no deadlines of the old one's clock.
void EnsureHook(engine::Engine& live) {
  State& state = Shared();
  const std::weak_ptr<const void> life = live.GetTimers().Life();
  {
    std::lock_guard lock(state.mutex);
    // Neither ordering before the other means both belong to the same engine; the expiry test
    // keeps two empty pointers from matching.
    if (!state.hookedEngine.owner_before(life) && !life.owner_before(state.hookedEngine) &&
        !state.hookedEngine.expired())
      return;
    state.hookedEngine = life;
    state.heap.clear();
  }
  engine::Engine* engine = &live;
  live.AddFrameHook(engine::FramePhase::Update, [engine] { Tick(*engine); });
}

}  // namespace

std::shared_ptr<RpcDeadline> RpcDeadlines::After(double seconds, std::function<void()> onExpire) {
  auto entry = std::make_shared<RpcDeadline>(seconds, std::move(onExpire));
  engine::Engine* live = engine::Engine::TryCurrent();
  if (!live) return entry;
  State& state = Shared();
  if (live->IsMainThread()) {
    EnsureHook(*live);
    std::lock_guard lock(state.mutex);
    Schedule(state, entry, live->Time().unscaledTime);
    return entry;
  }
  bool first = false;
  {
    std::lock_guard lock(state.mutex);
    first = state.inbox.empty();
    state.inbox.push_back(entry);
  }
  // A filled inbox already has a task posted or will be emptied by Tick, so one post serves the
  // batch.
  if (first) {
    live->PostToMain([] {
      engine::Engine* current = engine::Engine::TryCurrent();
      if (!current) return;
      EnsureHook(*current);
      std::lock_guard lock(Shared().mutex);
      TakeInbox(Shared(), current->Time().unscaledTime);
    });
  }
  return entry;
}

// Drops waiting deadlines without running them. The hooked engine is kept, so the same engine is
// not hooked twice.
void RpcDeadlines::Reset() {
  State& state = Shared();
  std::lock_guard lock(state.mutex);
  state.inbox.clear();
  state.heap.clear();
}

}  // namespace devtools
