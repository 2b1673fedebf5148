#pragma once
// Steps routines and task waits once per frame (phase 5 of Engine::Step).
// Waits set during a frame are first checked in the next frame, so a zero-length
// wait always lasts one frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Cancellation.h"
#include "engine/core/Routine.h"
#include "engine/core/Task.h"

namespace engine {

class Engine;

enum class TimeKind { Scaled, Unscaled };

class Scheduler {
 public:
  explicit Scheduler(Engine& engine);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // --- Task waits -------------------------------------------------------------
  struct WaitSpec {
    enum class Kind { NextFrame, Time, Until } kind = Kind::NextFrame;
    TimeKind clock = TimeKind::Scaled;
    double seconds = 0;
    std::function<bool()> condition;
  };
  // Registers a suspended coroutine; `canceled` (owned by its awaiter) is set before a canceled resume.
  void AddWait(WaitSpec wait, detail::Continuation continuation, CancellationToken token, bool* canceled);

  // --- Routines ---------------------------------------------------------------
  // Runs the routine's first step now; later steps run once per frame. `host` identifies the owner for StopAll.
  RoutineHandle Start(Routine routine, const void* host = nullptr);
  void Stop(RoutineHandle handle);
  void StopAll(const void* host);
  bool IsRunning(RoutineHandle handle) const;

  std::size_t PendingWaits() const;
  std::size_t RunningRoutines() const;

  void Tick();
  // Drops every wait and routine (their coroutines are destroyed); later waits are refused.
  void Shutdown();
  bool IsShutDown() const { return _shutDown; }

 private:
  struct Waiter;
  struct RoutineEntry;

  bool WaitReady(const WaitSpec& wait, double startScaled, double startUnscaled) const;
  bool InstructionReady(RoutineEntry& entry) const;
  void SetInstruction(RoutineEntry& entry, YieldInstruction instruction);
  void Advance(RoutineEntry& entry);
  void CancelWait(uint64_t id);

  Engine& _engine;
  uint64_t _nextId = 1;
  std::vector<std::unique_ptr<Waiter>> _waits;
  std::unordered_map<uint64_t, Waiter*> _waitIndex;
  std::vector<std::unique_ptr<RoutineEntry>> _routines;
  std::unordered_map<uint64_t, RoutineEntry*> _routineIndex;
  bool _ticking = false;
  bool _shutDown = false;
};

}  // namespace engine
