#pragma once
// Steps every running tween once per frame, in the engine's tween phase.
//
// One manager exists per engine: the first tween made under a live engine creates it and
// registers its frame hook. The hook owns the manager, so it goes with the engine; a later
// engine gets a fresh one. Tweens still running then are dropped, and their completion tasks
// are canceled.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Task.h"
#include "engine/tween/TweenCore.h"

namespace engine {

class Engine;

class TweenManager : public std::enable_shared_from_this<TweenManager> {
 public:
  // The live engine's manager, created on first use. Throws when no engine is running.
  static TweenManager& Current();

  explicit TweenManager(Engine& engine);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  void Add(const std::shared_ptr<detail::TweenCore>& tween);

  // Kills the active tweens whose target is `target` (completing them first when asked);
  // tweens inside sequences are reached through their sequence only. Returns how many.
  int KillTweensOf(const void* target, bool complete = false);
  // Active, unpaused, unfinished tweens of `target`.
  int PlayingCountOf(const void* target) const;
  int KillAll(bool complete = false);
  // Tweens (and sequences) not yet killed, nested ones not counted.
  int ActiveCount() const;

  // Shakes draw from a generator seeded per tween; the seeds follow from this one, so runs
  // that seed alike and make tweens in the same order shake alike. Process-wide.
  static void SetRandomSeed(uint32_t seed);
  static uint32_t NextTweenSeed();

  bool IsTicking() const { return _ticking; }
  void DeferCompletion(TaskCompletionSource<void> source, bool success);
  void Tick();

 private:
  struct PendingCompletion {
    TaskCompletionSource<void> source;
    bool success;
  };
  void Compact();
  void RunPendingCompletions();

  Engine& _engine;
  std::vector<std::shared_ptr<detail::TweenCore>> _tweens;
  std::vector<PendingCompletion> _pending;
  bool _ticking = false;
};

}  // namespace engine
