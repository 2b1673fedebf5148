/*
 * Moves a tween along its time line. Advance uses up the delay and hands the rest of the frame to
 * GoTo, which finds the cycle, has the subclass render it and fires the callbacks; a sequence
 * reaches the same GoTo through NestedGoTo. Callbacks may kill, restart or move the tween, so GoTo
 * takes a new _generation on entry and gives up once the number has changed or the root is killed.
 * Killing is final and settles the completion task.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"

namespace engine::detail {
namespace {
// Beyond this many loop boundaries in one update (endless loops of a tiny duration after a
// long frame) the skipped loops are not rendered one by one.
constexpr int64_t kMaxCrossings = 1000;
}  // namespace

TweenCore::TweenCore(std::string kind, Ease defaultEase) : _kind(std::move(kind)), _ease(defaultEase) {}

TweenCore::~TweenCore() = default;

// NaN and infinite delays become 0, as do negative ones.
void TweenCore::SetDelay(double seconds) { _delay = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0; }

void TweenCore::SetLoops(int loops, LoopType type) {
  if (loops < 0 && _parent) {
    Log::Warning(fmt::format("Tween ({}): endless loops inside a sequence play once", _kind));
    loops = 1;
  }
  _loops = loops < 0 ? -1 : std::max(loops, 1);
  _loopType = type;
}

void TweenCore::SetLink(GameObject* object, LinkMode mode) {
  _link = Ref<GameObject>(object);
  // A destroyed object and no link at all both read as null, so this flag lets CheckLink tell them
  // apart.
  _hasLink = object != nullptr;
  _linkMode = mode;
}

double TweenCore::FullDuration() const {
  if (_loops < 0) return std::numeric_limits<double>::infinity();
  return CycleDuration() * _loops;
}

double TweenCore::Duration(bool includeLoops) const { return includeLoops ? FullDuration() : CycleDuration(); }

// Endless loops count as one cycle here, which keeps the span finite.
double TweenCore::Span() const { return _delay + (_loops < 0 ? CycleDuration() : FullDuration()); }

void TweenCore::Locate(double position, int64_t& cycle, double& within) const {
  const double length = CycleDuration();
  if (length <= 0) {
    cycle = _loops < 0 ? 0 : _loops - 1;
    within = 0;
    return;
  }
  // The very end belongs to the last loop: two loops of 1 s at position 2 give cycle 1 with 1 s
  // inside it, not the start of a cycle 2.
  if (_loops > 0 && position >= FullDuration()) {
    cycle = _loops - 1;
    within = length;
    return;
  }
  double whole = std::floor(position / length);
  within = position - whole * length;
  // With three loops of 0.5 s, position 0.999995 has 0.499995 s inside cycle 1, within the
  // tolerance, so it becomes cycle 2 at 0.
  if (within >= length - kTimeEpsilon) {  // on a boundary the next loop begins
    whole += 1;
    within = 0;
  }
  cycle = static_cast<int64_t>(std::max(0.0, whole));
  within = std::max(0.0, within);
  // The rounding above can step past the last loop; this brings it back to that loop's end.
  if (_loops > 0 && cycle > _loops - 1) {
    cycle = _loops - 1;
    within = length;
  }
}

double TweenCore::Elapsed(bool includeLoops) const {
  if (includeLoops) return _position;
  int64_t cycle;
  double within;
  Locate(_position, cycle, within);
  return within;
}

int64_t TweenCore::CompletedLoops() const {
  if (_complete) return _loops < 0 ? _cycle + 1 : _loops;
  return _cycle;
}

float TweenCore::CycleProgress(int64_t cycle, double within) const {
  const double length = CycleDuration();
  // A cycle without length counts as finished, which also avoids dividing by zero.
  double t = length > 0 ? std::clamp(within / length, 0.0, 1.0) : 1.0;
  if (_loopType == LoopType::Yoyo && cycle % 2 == 1) t = 1.0 - t;
  return static_cast<float>(t);
}

TweenCore* TweenCore::Root() {
  TweenCore* core = this;
  while (core->_parent) core = core->_parent;
  return core;
}

void TweenCore::GoTo(double position, bool callbacks) {
  const uint64_t generation = ++_generation;
  const double full = FullDuration();
  // Written as a negation so that NaN also becomes 0.
  if (!(position > 0)) position = 0;
  if (position >= full - kTimeEpsilon) position = full;
  // Restart leaves _started set, so neither Startup nor on-start runs a second time.
  if (!_started) {
    _started = true;
    Startup();
    if (callbacks) Fire(_onStart);
    if (Interrupted(generation)) return;
  }

  int64_t cycle;
  double within;
  Locate(position, cycle, within);
  bool boundaryCallbacks = callbacks;
  if (cycle < _cycle) {  // only rewinds go back across loops; they replay from the start silently
    RewindToStart();
    _cycle = 0;
    boundaryCallbacks = false;
  }
  // Going from cycle 0 to 5000 resumes at 4000, so 1000 loop ends are rendered.
  if (cycle - _cycle > kMaxCrossings) _cycle = cycle - kMaxCrossings;
  const double length = CycleDuration();
  while (_cycle < cycle) {
    // Each loop passed is shown at its full length before the next begins, so a long frame still
    // reaches its end state.
    Render(_cycle, length, callbacks);
    if (Interrupted(generation)) return;
    if (boundaryCallbacks) {
      Fire(_onStepComplete);
      if (Interrupted(generation)) return;
    }
    ++_cycle;
    BeginCycle(_cycle);
  }

  _position = position;
  Render(cycle, within, callbacks);
  if (Interrupted(generation)) return;
  if (callbacks) {
    Fire(_onUpdate);
    if (Interrupted(generation)) return;
  }
  const bool reachedEnd = position >= full;
  if (!reachedEnd) {
    _complete = false;
    return;
  }
  // A tween already at its end stops here, which keeps on-complete from firing again until a
  // restart or a move back clears the flag.
  if (_complete) return;
  _complete = true;
  if (callbacks) {
    Fire(_onStepComplete);
    if (Interrupted(generation)) return;
    Fire(_onComplete);
    if (Interrupted(generation)) return;
  }
  FinishCompletion(true);
  if (_autoKill && !_parent) KillNow();
}

template <class F>
void TweenCore::Guarded(const char* action, F&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    Fail(action, e.what());
  } catch (...) {
    Fail(action, "unknown exception");
  }
}

void TweenCore::Fail(const char* action, const std::string& reason) {
  Log::Error(fmt::format("Tween ({}) {} failed: {}; the tween is killed", _kind, action, reason));
  Root()->KillNow();
}

void TweenCore::Advance(double dt) {
  if (_killed || !_playing || _complete || _parent) return;
  Guarded("update", [&] {
    if (_delayElapsed < _delay) {
      _delayElapsed += dt;
      if (_delayElapsed < _delay - kTimeEpsilon) return;
      // Time beyond the delay is not lost: with a delay of 0.5, 0.45 already waited and a frame of
      // 0.1, the tween starts 0.05 s in.
      dt = std::max(0.0, _delayElapsed - _delay);
      _delayElapsed = _delay;
    }
    GoTo(_position + dt, true);
  });
}

TweenCore::LinkState TweenCore::CheckLink() const {
  if (!_hasLink) return LinkState::Ok;
  GameObject* object = _link.Get();
  if (!object) return LinkState::Dead;
  if (_linkMode != LinkMode::KillOnDestroy && !object->ActiveInHierarchy()) {
    return _linkMode == LinkMode::KillOnInactive ? LinkState::Dead : LinkState::Paused;
  }
  return LinkState::Ok;
}

void TweenCore::Pause() {
  if (_parent) {
    Log::Warning(fmt::format("Tween ({}): a tween inside a sequence is paused with its sequence", _kind));
    return;
  }
  _playing = false;
}

void TweenCore::Play() {
  if (_parent) {
    Log::Warning(fmt::format("Tween ({}): a tween inside a sequence plays with its sequence", _kind));
    return;
  }
  if (!_killed) _playing = true;
}

void TweenCore::Restart(bool includeDelay) {
  if (_killed) return;
  if (_parent) {
    Log::Warning(fmt::format("Tween ({}): a tween inside a sequence restarts with its sequence", _kind));
    return;
  }
  Guarded("restart", [&] {
    // When a callback asks for the restart, the new number stops the GoTo that ran it from
    // overwriting the rewound state.
    ++_generation;
    _delayElapsed = includeDelay ? 0 : _delay;
    if (_started) {
      RewindToStart();
      _cycle = 0;
      _position = 0;
    }
    _complete = false;
    _playing = true;
  });
}

void TweenCore::Complete() {
  if (_killed || _complete) return;
  if (_parent) {
    Log::Warning(fmt::format("Tween ({}): a tween inside a sequence completes with its sequence", _kind));
    return;
  }
  Guarded("complete", [&] {
    _delayElapsed = _delay;
    // An endless tween gets a finite count that ends with the current loop: in cycle 3 it becomes
    // 4 loops, so FullDuration is a position that can be reached.
    if (_loops < 0) _loops = static_cast<int>(std::min<int64_t>(_cycle + 1, std::numeric_limits<int>::max()));
    GoTo(FullDuration(), true);
  });
}

void TweenCore::Kill(bool complete) {
  if (_killed) return;
  if (_parent) {
    Log::Warning(fmt::format("Tween ({}): a tween inside a sequence is killed with its sequence", _kind));
    return;
  }
  if (complete) {
    Complete();
    // Completion with auto-kill has already killed the tween; one kept by SetAutoKill(false) still
    // needs the kill below.
    if (_killed) return;
  }
  KillNow();
}

void TweenCore::KillNow() {
  if (_killed) return;
  // Set before any hook or callback runs, so a kill requested from inside them returns at once.
  _killed = true;
  _playing = false;
  OnKilled();
  FinishCompletion(_complete);
  if (!_onKill) return;
  auto onKill = std::move(_onKill);
  _onKill = nullptr;
  // Caught here because the tween is already dead: a throw is only logged and does not reach the
  // caller.
  try {
    onKill();
  } catch (const std::exception& e) {
    Log::Error(fmt::format("Tween ({}) on-kill callback failed: {}", _kind, e.what()));
  } catch (...) {
    Log::Error(fmt::format("Tween ({}) on-kill callback failed: unknown exception", _kind));
  }
}

// Same as KillNow but without the on-kill callback; the TweenManager destructor uses it too.
void TweenCore::MarkKilledByParent() {
  if (_killed) return;
  _killed = true;
  _playing = false;
  OnKilled();
  FinishCompletion(_complete);
}

void TweenCore::AttachTo(SequenceCore* parent) {
  _parent = parent;
  // NestedGoTo subtracts the delay from the local time itself, so no waited time is kept.
  _delayElapsed = 0;
  if (_loops < 0) {
    Log::Warning(fmt::format("Tween ({}): endless loops inside a sequence play once", _kind));
    _loops = 1;
  }
}

void TweenCore::ResetForReplay() {
  _nestedLocal = -1;
  _complete = false;
  _cycle = 0;
  _position = 0;
}

void TweenCore::NestedGoTo(double local, bool callbacks) {
  _nestedLocal = local;
  double position = local - _delay;
  if (position < -kTimeEpsilon) {
    // Inside the delay a tween that never started is left untouched, while a started one is shown
    // at position 0.
    if (!_started) return;
    position = 0;
  }
  GoTo(std::max(position, 0.0), callbacks);
}

Task<void> TweenCore::CompletionTask() {
  // Tested before _killed because auto-kill sets both flags, and a finished tween must not report
  // cancellation.
  if (_complete) return CompletedTask();
  if (_killed) return CanceledTask<void>();
  if (!_completion) _completion.emplace();
  return _completion->GetTask();
}

void TweenCore::FinishCompletion(bool success) {
  if (!_completion) return;
  TaskCompletionSource<void> source = std::move(*_completion);
  _completion.reset();
  // During a tick the result waits until the manager has stepped its tweens, so awaiters do not
  // resume in the middle of the loop. Outside a tick, or once the manager is gone, it is settled
  // at once.
  if (auto manager = _manager.lock(); manager && manager->IsTicking()) {
    manager->DeferCompletion(std::move(source), success);
  } else if (success) {
    source.TrySetResult();
  } else {
    source.TrySetCanceled();
  }
}

}  // namespace engine::detail
