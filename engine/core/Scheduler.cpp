/*
 * Holds suspended task continuations and routine stacks, and resumes those whose wait is over when
 * Tick runs. Each kind has a vector that owns the entries and keeps their order, and an index by
 * id that holds just the live ones. Ending an entry marks it dead and takes it out of the index at
 * once, while the vector is compacted at the end of Tick, so code resumed in the middle of a pass
 * can add, cancel or stop entries without shifting the positions being walked.
 */
#include "engine/core/Scheduler.h"

#include <string>

#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// Frame times are sums of float deltas; allow for their rounding.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

struct Scheduler::Waiter {
  uint64_t id = 0;
  WaitSpec wait;
  detail::Continuation continuation;
  CancellationRegistration registration;
  // Written before the continuation is resumed, so the awaiter can tell a cancellation from a
  // finished wait.
  bool* canceled = nullptr;
  int64_t frameAdded = 0;
  double startScaled = 0;
  double startUnscaled = 0;
  bool dead = false;
};

struct Scheduler::RoutineEntry {
  uint64_t id = 0;
  const void* host = nullptr;
  std::vector<std::shared_ptr<Routine>> stack;  // innermost last
  YieldInstruction wait;
  int64_t frameSet = 0;
  double startScaled = 0;
  double startUnscaled = 0;
  int framesLeft = 0;
  bool dead = false;
};

Scheduler::Scheduler(Engine& engine) : _engine(engine) {}

Scheduler::~Scheduler() { Shutdown(); }

void Scheduler::Shutdown() {
  // Set before anything is destroyed, so AddWait and Start refuse whatever the destructors below
  // try to add.
  _shutDown = true;
  // Destroying a wait destroys the coroutine it owns, which may cancel others that then try to wait again;
  // those are refused above, so this ends.
  while (!_waits.empty() || !_routines.empty()) {
    // The entries move to a local and the index is emptied before they are destroyed, so a
    // CancelWait or Stop called from a destructor finds no id and returns.
    auto waits = std::move(_waits);
    _waits.clear();
    _waitIndex.clear();
    waits.clear();
    auto routines = std::move(_routines);
    _routines.clear();
    _routineIndex.clear();
    routines.clear();
  }
}

void Scheduler::AddWait(WaitSpec wait, detail::Continuation continuation, CancellationToken token, bool* canceled) {
  if (_shutDown) return;  // the continuation is destroyed here: nothing will ever resume it
  auto waiter = std::make_unique<Waiter>();
  waiter->id = _nextId++;
  waiter->wait = std::move(wait);
  waiter->continuation = std::move(continuation);
  waiter->canceled = canceled;
  waiter->frameAdded = _engine.Time().frameCount;
  waiter->startScaled = _engine.Time().time;
  waiter->startUnscaled = _engine.Time().unscaledTime;
  uint64_t id = waiter->id;
  Waiter* raw = waiter.get();
  _waits.push_back(std::move(waiter));
  // Indexed before the token registration, so a cancellation that arrives during Register already
  // finds the wait.
  _waitIndex[id] = raw;
  if (token.CanBeCanceled()) {
    Engine* engine = &_engine;
    raw->registration = token.Register([this, engine, id] {
      if (engine->IsMainThread()) {
        CancelWait(id);
      } else {
        // The wait may finish before the posted call runs; CancelWait then finds no id and does
        // nothing.
        engine->PostToMain([this, id] { CancelWait(id); });
      }
    });
  }
}

void Scheduler::CancelWait(uint64_t id) {
  auto it = _waitIndex.find(id);
  if (it == _waitIndex.end()) return;
  Waiter* waiter = it->second;
  // Leaving the index first makes a second cancellation of the same id a no-op. The waiter itself
  // stays in _waits, marked dead, for Tick to remove.
  _waitIndex.erase(it);
  waiter->dead = true;
  if (waiter->canceled) *waiter->canceled = true;
  detail::Continuation continuation = std::move(waiter->continuation);
  continuation.Run();
}

bool Scheduler::WaitReady(const WaitSpec& wait, double startScaled, double startUnscaled) const {
  switch (wait.kind) {
    case WaitSpec::Kind::NextFrame: return true;
    case WaitSpec::Kind::Time: {
      double elapsed = wait.clock == TimeKind::Scaled ? _engine.Time().time - startScaled
                                                      : _engine.Time().unscaledTime - startUnscaled;
      // With seconds = 0.5 and an elapsed sum of 0.4999995, the allowance gives 0.5000005 and the
      // wait ends now instead of a frame later.
      return elapsed + kTimeEpsilon >= wait.seconds;
    }
    case WaitSpec::Kind::Until: return !wait.condition || wait.condition();
  }
  return true;
}

RoutineHandle Scheduler::Start(Routine routine, const void* host) {
  if (!routine.IsValid() || _shutDown) return {};
  auto entry = std::make_unique<RoutineEntry>();
  entry->id = _nextId++;
  entry->host = host;
  entry->stack.push_back(std::make_shared<Routine>(std::move(routine)));
  RoutineEntry* raw = entry.get();
  _routines.push_back(std::move(entry));
  // Indexed before the first step, so the routine can already be found by StopAll or IsRunning
  // while that step runs.
  _routineIndex[raw->id] = raw;
  RoutineHandle handle{raw->id};
  Advance(*raw);
  // A routine that ended, failed or was stopped within its first step yields the empty handle.
  return IsRunning(handle) ? handle : RoutineHandle{};
}

void Scheduler::Stop(RoutineHandle handle) {
  auto it = _routineIndex.find(handle.id);
  if (it == _routineIndex.end()) return;
  // Marking alone lets a routine stop itself: its coroutine frame is still executing and must not
  // be destroyed here.
  it->second->dead = true;
  _routineIndex.erase(it);
}

void Scheduler::StopAll(const void* host) {
  // Routines started without a host share the null value and must not be stopped as a group.
  if (!host) return;
  for (auto& entry : _routines) {
    if (!entry->dead && entry->host == host) {
      entry->dead = true;
      _routineIndex.erase(entry->id);
    }
  }
}

bool Scheduler::IsRunning(RoutineHandle handle) const { return _routineIndex.count(handle.id) > 0; }

std::size_t Scheduler::PendingWaits() const { return _waitIndex.size(); }
std::size_t Scheduler::RunningRoutines() const { return _routineIndex.size(); }

void Scheduler::SetInstruction(RoutineEntry& entry, YieldInstruction instruction) {
  entry.wait = std::move(instruction);
  entry.frameSet = _engine.Time().frameCount;
  entry.startScaled = _engine.Time().time;
  entry.startUnscaled = _engine.Time().unscaledTime;
  entry.framesLeft = entry.wait.frames;
}

bool Scheduler::InstructionReady(RoutineEntry& entry) const {
  // Also holds back a routine started by a task continuation earlier in the same Tick, which the
  // routine pass does visit.
  if (_engine.Time().frameCount <= entry.frameSet) return false;
  const auto& wait = entry.wait;
  switch (wait.kind) {
    case YieldInstruction::Kind::NextFrame: return true;
    case YieldInstruction::Kind::Seconds: return _engine.Time().time - entry.startScaled + kTimeEpsilon >= wait.seconds;
    case YieldInstruction::Kind::SecondsRealtime:
      return _engine.Time().unscaledTime - entry.startUnscaled + kTimeEpsilon >= wait.seconds;
    case YieldInstruction::Kind::Until: return !wait.condition || wait.condition();
    // Counts down as a side effect, so it must be asked once per frame. WaitForFrames(3) set in
    // frame 10 goes 2, 1, 0 in frames 11, 12, 13 and resumes in 13; a count of 0 resumes in 11.
    case YieldInstruction::Kind::Frames: return --entry.framesLeft <= 0;
    // Advance unfolds nested routines onto the stack and stores no such wait.
    case YieldInstruction::Kind::Nested: return true;
  }
  return true;
}

// Resumes the innermost routine until it yields a wait or the whole stack ends.
void Scheduler::Advance(RoutineEntry& entry) {
  while (!entry.dead && !entry.stack.empty()) {
    std::shared_ptr<Routine> top = entry.stack.back();
    bool suspended = top->Resume();
    if (entry.dead) return;  // stopped from inside its own step
    if (!suspended) {
      if (auto error = top->Error()) {
        Log::Error("Routine failed: " + DescribeException(error));
        // A failure in a nested routine ends the whole stack; the parents are not resumed and do
        // not see the exception.
        entry.dead = true;
        _routineIndex.erase(entry.id);
        return;
      }
      entry.stack.pop_back();
      continue;  // the parent goes on in this same frame
    }
    YieldInstruction instruction = top->TakeInstruction();
    if (instruction.kind == YieldInstruction::Kind::Nested) {
      // The nested routine takes its first step in this same frame. An invalid one is skipped, and
      // the loop resumes the routine that yielded it at once.
      if (instruction.nested && instruction.nested->IsValid()) entry.stack.push_back(std::move(instruction.nested));
      continue;
    }
    SetInstruction(entry, std::move(instruction));
    return;
  }
  if (!entry.dead) {
    entry.dead = true;
    _routineIndex.erase(entry.id);
  }
}

void Scheduler::Tick() {
  _ticking = true;
  int64_t frame = _engine.Time().frameCount;

  // Task waits, in the order they were added.
  std::size_t waitCount = _waits.size();
  // The count is fixed beforehand, so waits added by resumed coroutines are left for the next
  // frame. Access is by index because those additions may reallocate the vector.
  for (std::size_t i = 0; i < waitCount; ++i) {
    Waiter* waiter = _waits[i].get();
    if (waiter->dead || waiter->frameAdded >= frame) continue;
    if (!WaitReady(waiter->wait, waiter->startScaled, waiter->startUnscaled)) continue;
    // Retired before it is resumed, so a cancellation triggered by the continuation cannot run it
    // a second time.
    waiter->dead = true;
    _waitIndex.erase(waiter->id);
    waiter->registration.Dispose();
    detail::Continuation continuation = std::move(waiter->continuation);
    continuation.Run();
  }
  std::erase_if(_waits, [](const std::unique_ptr<Waiter>& w) { return w->dead; });

  // Routines, in the order they were started.
  std::size_t routineCount = _routines.size();
  // Running after the task waits lets a routine that waits for a task go on in the frame in which
  // that task completes above.
  for (std::size_t i = 0; i < routineCount; ++i) {
    RoutineEntry* entry = _routines[i].get();
    if (entry->dead || !InstructionReady(*entry)) continue;
    Advance(*entry);
  }
  std::erase_if(_routines, [](const std::unique_ptr<RoutineEntry>& r) { return r->dead; });
  _ticking = false;
}

}  // namespace engine
