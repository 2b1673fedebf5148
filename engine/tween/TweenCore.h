#pragma once
// The state machine behind every tween and sequence handle (see Tween.h for the rules).
//
// Time model: `position` is the time played past the delay, over all loops. A cycle is
// one loop; GoTo(position) renders the cycle the position falls in, firing step-complete
// for every cycle boundary it passes and on-complete once the whole duration is reached.
// Times within kTimeEpsilon of a boundary count as on it, so frame times that sum to a
// duration in float arithmetic end the tween on that frame, not the next.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Task.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Ease.h"

namespace engine {

class GameObject;
class TweenManager;

enum class LoopType {
  Restart,      // each loop starts again from the start value
  Yoyo,         // every other loop plays backwards
  Incremental,  // each loop continues from where the last ended (value tweens; sequences restart)
};

enum class LinkMode {
  KillOnDestroy,       // killed once the object is destroyed
  KillOnInactive,      // killed once the object is destroyed or inactive in the hierarchy
  PauseWhileInactive,  // not updated while inactive, killed once destroyed
};

namespace detail {

inline constexpr double kTimeEpsilon = 1e-5;

class SequenceCore;

class TweenCore : public std::enable_shared_from_this<TweenCore> {
 public:
  enum class LinkState { Ok, Paused, Dead };

  TweenCore(const TweenCore&) = delete;
  TweenCore& operator=(const TweenCore&) = delete;
  virtual ~TweenCore();

  // Settings.
  void SetDelay(double seconds);
  void SetLoops(int loops, LoopType type);
  void SetEase(EaseSpec ease) { _ease = std::move(ease); }
  void SetUnscaled(bool unscaled) { _unscaled = unscaled; }
  void SetAutoKill(bool autoKill) { _autoKill = autoKill; }
  void SetTarget(const void* target) { _target = target; }
  void SetLink(GameObject* object, LinkMode mode);
  void SetOnStart(std::function<void()> fn) { _onStart = std::move(fn); }
  void SetOnUpdate(std::function<void()> fn) { _onUpdate = std::move(fn); }
  void SetOnStepComplete(std::function<void()> fn) { _onStepComplete = std::move(fn); }
  void SetOnComplete(std::function<void()> fn) { _onComplete = std::move(fn); }
  void SetOnKill(std::function<void()> fn) { _onKill = std::move(fn); }

  // State.
  bool IsActive() const { return !_killed; }
  bool IsPlaying() const { return !_killed && _playing && !_complete; }
  bool IsComplete() const { return _complete; }
  bool IsStarted() const { return _started; }
  bool IsNested() const { return _parent != nullptr; }
  bool Unscaled() const { return _unscaled; }
  const void* Target() const { return _target; }
  double Delay() const { return _delay; }
  int Loops() const { return _loops; }
  LoopType GetLoopType() const { return _loopType; }
  double Elapsed(bool includeLoops) const;
  // One loop, or all of them (infinite for endless loops). The delay is not included.
  double Duration(bool includeLoops) const;
  int64_t CompletedLoops() const;

  // Control from the handles. Nested tweens are driven by their sequence and refuse these.
  void Pause();
  void Play();
  void Restart(bool includeDelay);
  // Jumps to the end values (the end of the current loop for endless loops) and fires on-complete once.
  void Complete();
  void Kill(bool complete);
  // Completes with the tween; canceled when it is killed first.
  Task<void> CompletionTask();

  // Frame loop.
  void Advance(double dt);
  virtual LinkState CheckLink() const;

  // Sequences.
  void AttachTo(SequenceCore* parent);
  // Delay plus every loop: the time the tween takes inside a sequence.
  double Span() const;
  // Moves a nested tween to `local` seconds from its insertion point (its delay included).
  void NestedGoTo(double local, bool callbacks);
  double NestedLocal() const { return _nestedLocal; }
  // After its sequence rewound it: the next pass replays it from the start, callbacks included.
  virtual void ResetForReplay();
  void MarkKilledByParent();
  SequenceCore* Parent() const { return _parent; }

  void SetManager(std::weak_ptr<TweenManager> manager) { _manager = std::move(manager); }
  const std::string& Kind() const { return _kind; }

 protected:
  TweenCore(std::string kind, Ease defaultEase);

  // Length of one cycle.
  virtual double CycleDuration() const = 0;
  // Called once, when the tween first starts (after its delay): capture start values here.
  virtual void Startup() {}
  // Shows the state `within` seconds into cycle `cycle`.
  virtual void Render(int64_t cycle, double within, bool callbacks) = 0;
  // A new cycle begins (after the previous one was rendered at its end).
  virtual void BeginCycle(int64_t cycle) {}
  // Shows the state at position 0 without callbacks, ready to replay from the start.
  virtual void RewindToStart() {}
  virtual void OnKilled() {}

  // Progress 0..1 in cycle `cycle` after yoyo mirroring, before easing.
  float CycleProgress(int64_t cycle, double within) const;
  const EaseSpec& GetEase() const { return _ease; }
  TweenCore* Root();
  bool RootKilled() { return Root()->_killed; }
  // Runs a user callback (a copy: it may replace itself); a throw propagates to the guarded
  // entry point, which kills the root tween.
  void Fire(const std::function<void()>& fn) {
    if (!fn) return;
    auto call = fn;
    call();
  }

 private:
  void GoTo(double position, bool callbacks);
  // A callback killed, restarted or moved the tween: the update that ran it stops there.
  bool Interrupted(uint64_t generation) { return RootKilled() || _generation != generation; }
  double FullDuration() const;
  void Locate(double position, int64_t& cycle, double& within) const;
  template <class F>
  void Guarded(const char* action, F&& body);
  void Fail(const char* action, const std::string& reason);
  void KillNow();
  void FinishCompletion(bool success);

  std::string _kind;
  EaseSpec _ease;
  double _delay = 0;
  int _loops = 1;
  LoopType _loopType = LoopType::Restart;
  bool _unscaled = false;
  bool _autoKill = true;
  const void* _target = nullptr;
  Ref<GameObject> _link;
  bool _hasLink = false;
  LinkMode _linkMode = LinkMode::KillOnDestroy;
  std::function<void()> _onStart, _onUpdate, _onStepComplete, _onComplete, _onKill;

  double _delayElapsed = 0;
  double _position = 0;
  int64_t _cycle = 0;
  uint64_t _generation = 0;
  double _nestedLocal = -1;
  bool _started = false;
  bool _playing = true;
  bool _complete = false;
  bool _killed = false;
  SequenceCore* _parent = nullptr;  // the owning sequence; not owning
  std::weak_ptr<TweenManager> _manager;
  std::optional<TaskCompletionSource<void>> _completion;
};

}  // namespace detail
}  // namespace engine
