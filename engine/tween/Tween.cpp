/*
 * Passes each call on a handle to the tween core it shares. An empty handle gives a neutral answer
 * instead: zero times, zero loops, an already completed task. Relative and reversed play apply
 * only to cores derived from ValueTweenBase.
 */
#include "engine/tween/Tween.h"

#include <limits>

namespace engine {

float TweenHandle::Elapsed(bool includeLoops) const {
  return _core ? static_cast<float>(_core->Elapsed(includeLoops)) : 0.0f;
}

float TweenHandle::Duration(bool includeLoops) const {
  return _core ? static_cast<float>(_core->Duration(includeLoops)) : 0.0f;
}

int TweenHandle::CompletedLoops() const {
  if (!_core) return 0;
  auto loops = _core->CompletedLoops();
  // The core counts loops in 64 bits, so the count is held at the int maximum instead of being
  // narrowed out of range.
  return loops > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(loops);
}

void TweenHandle::Pause() {
  if (_core) _core->Pause();
}

void TweenHandle::Play() {
  if (_core) _core->Play();
}

// These run callbacks, which may reassign the very handle they were called through: hold the tween.
void TweenHandle::Restart(bool includeDelay) {
  if (auto core = _core) core->Restart(includeDelay);
}

void TweenHandle::Complete() {
  if (auto core = _core) core->Complete();
}

void TweenHandle::Kill(bool complete) {
  if (auto core = _core) core->Kill(complete);
}

Task<void> TweenHandle::AsyncWaitForCompletion() const {
  if (!_core) return CompletedTask();
  return _core->CompletionTask();
}

Tween& Tween::SetRelative(bool relative) {
  // A null core also makes the cast yield null, so the second test keeps an empty handle silent
  // and logs only for a real tween of another type.
  if (auto* value = dynamic_cast<detail::ValueTweenBase*>(_core.get())) {
    value->SetRelative(relative);
  } else if (_core) {
    Log::Error("Tween::SetRelative: only value tweens can be relative");
  }
  return *this;
}

Tween& Tween::From(bool applyNow) {
  if (auto* value = dynamic_cast<detail::ValueTweenBase*>(_core.get())) {
    value->Reverse(applyNow);
  } else if (_core) {
    Log::Error("Tween::From: only value tweens can play from their end value");
  }
  return *this;
}

}  // namespace engine
