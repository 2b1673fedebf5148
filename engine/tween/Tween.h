#pragma once
// Tween handles: value animations on the frame clock.
//
//   Tween fade = Tweens::Alpha(group, 1, 0.3f).SetEase(Ease::InQuad).OnComplete([this] { Shown(); });
//   co_await fade.AsyncWaitForCompletion();
//
// Rules:
// - A tween plays on creation and is stepped once per frame, in the engine's tween phase, by
//   the live engine's TweenManager, with the frame's game time (Engine::Time().deltaTime) or,
//   after SetUnscaled(), its unscaled time.
// - A tween made before the tween phase of a frame (in Update, a routine, between frames)
//   advances by that frame's whole delta. A tween made during the tween phase (in another
//   tween's callback) first advances in the next frame, so chained tweens keep exact timings.
// - The start value is read when the tween starts, once its delay is over. Defaults: OutQuad
//   ease for tweens, Linear for sequences and shakes; one loop; killed on completion.
// - Kill() leaves values where they are; Complete() and Kill(true) set the end values and run
//   on-complete once. Yoyo loops play every other loop backwards, so an even count ends at the start.
// - A callback, getter or setter that throws is logged and kills only that tween (for a tween
//   inside a sequence, the outermost sequence).
// - A linked object (SetLink) that is destroyed kills the tween before its next update; the
//   shortcuts of Tweens.h link their component's object, and never touch a destroyed component.
// - A handle is a shared reference; an empty handle, or one whose tween is gone, ignores every call.
// - Everything runs on the main thread.
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/core/Task.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/ValueTween.h"

namespace engine {

class GameObject;

// Queries and control shared by tweens and sequences.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::shared_ptr<detail::TweenCore> core) : _core(std::move(core)) {}

  // The handle refers to a tween (which may have finished since).
  explicit operator bool() const { return _core != nullptr; }
  // Not killed: still updating, or kept after completion by SetAutoKill(false).
  bool IsActive() const { return _core && _core->IsActive(); }
  // Active, not paused and not complete (a tween waiting out its delay is playing).
  bool IsPlaying() const { return _core && _core->IsPlaying(); }
  bool IsComplete() const { return _core && _core->IsComplete(); }
  // Seconds played past the delay (in the current loop only when !includeLoops).
  float Elapsed(bool includeLoops = true) const;
  // One loop, or all loops (infinity for endless loops); the delay is not included.
  float Duration(bool includeLoops = true) const;
  int CompletedLoops() const;

  void Pause();
  void Play();
  // Back to the start values, playing again (after the delay again when includeDelay).
  void Restart(bool includeDelay = true);
  void Complete();
  void Kill(bool complete = false);
  // Completes after the frame in which the tween completes (at the end of the tween phase);
  // canceled (OperationCanceledException) when the tween is killed before it completes.
  Task<void> AsyncWaitForCompletion() const;

  const std::shared_ptr<detail::TweenCore>& Core() const { return _core; }
  friend bool operator==(const TweenHandle& a, const TweenHandle& b) { return a._core == b._core; }

 protected:
  std::shared_ptr<detail::TweenCore> _core;
};

// Fluent settings; each returns the handle it was called on.
template <class Self>
class TweenSettings : public TweenHandle {
 public:
  using TweenHandle::TweenHandle;

  Self& SetDelay(float seconds) { return Apply([&](auto& c) { c.SetDelay(seconds); }); }
  Self& SetEase(Ease ease) { return Apply([&](auto& c) { c.SetEase(EaseSpec(ease)); }); }
  // A curve without keys keeps the default ease.
  Self& SetEase(const AnimationCurve& curve) { return Apply([&](auto& c) { c.SetEase(EaseSpec(curve)); }); }
  Self& SetEase(std::function<float(float)> ease) {
    return Apply([&](auto& c) { c.SetEase(EaseSpec(std::move(ease))); });
  }
  // -1 loops for ever; 0 counts as 1.
  Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
    return Apply([&](auto& c) { c.SetLoops(loops, type); });
  }
  Self& SetUnscaled(bool unscaled = true) { return Apply([&](auto& c) { c.SetUnscaled(unscaled); }); }
  // false keeps a completed tween (for Restart); it then lives until killed.
  Self& SetAutoKill(bool autoKill) { return Apply([&](auto& c) { c.SetAutoKill(autoKill); }); }
  // The identity TweenManager::KillTweensOf and PlayingCountOf look for.
  Self& SetTarget(const void* target) { return Apply([&](auto& c) { c.SetTarget(target); }); }
  Self& SetLink(GameObject* object, LinkMode mode = LinkMode::KillOnDestroy) {
    return Apply([&](auto& c) { c.SetLink(object, mode); });
  }
  // Once, when the delay is over and the tween starts.
  Self& OnStart(std::function<void()> fn) { return Apply([&](auto& c) { c.SetOnStart(std::move(fn)); }); }
  // After every update that moved the values.
  Self& OnUpdate(std::function<void()> fn) { return Apply([&](auto& c) { c.SetOnUpdate(std::move(fn)); }); }
  // At the end of every loop, the last included.
  Self& OnStepComplete(std::function<void()> fn) {
    return Apply([&](auto& c) { c.SetOnStepComplete(std::move(fn)); });
  }
  Self& OnComplete(std::function<void()> fn) { return Apply([&](auto& c) { c.SetOnComplete(std::move(fn)); }); }
  // Once, when the tween is killed (also after completing with auto-kill); not for tweens inside a sequence.
  Self& OnKill(std::function<void()> fn) { return Apply([&](auto& c) { c.SetOnKill(std::move(fn)); }); }

 private:
  template <class F>
  Self& Apply(F&& change) {
    if (_core) change(*_core);
    return static_cast<Self&>(*this);
  }
};

class Tween : public TweenSettings<Tween> {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenCore> core) : TweenSettings(std::move(core)) {}
  // Any handle (a sequence too) as a plain tween handle.
  Tween(const TweenHandle& other) : TweenSettings(other.Core()) {}

  // Value tweens: the end value is an offset from the start value.
  Tween& SetRelative(bool relative = true);
  // Value tweens: plays from the end value back to the value the target has now.
  Tween& From(bool applyNow = true);
  // Value tweens: plays from `start` rather than from the value read at start-up.
  template <class T>
  Tween& From(T start, bool applyNow = true);
};

template <class T>
Tween& Tween::From(T start, bool applyNow) {
  if (!_core) return *this;
  if (auto* value = dynamic_cast<detail::ValueTweenCore<T>*>(_core.get())) {
    value->SetStart(start, applyNow);
    return *this;
  }
  if constexpr (std::is_arithmetic_v<T>) {
    if (auto* asFloat = dynamic_cast<detail::ValueTweenCore<float>*>(_core.get())) {
      asFloat->SetStart(static_cast<float>(start), applyNow);
      return *this;
    }
    if (auto* asInt = dynamic_cast<detail::ValueTweenCore<int>*>(_core.get())) {
      asInt->SetStart(static_cast<int>(start), applyNow);
      return *this;
    }
  }
  Log::Error("Tween::From: the start value's type does not match the tween's value");
  return *this;
}

}  // namespace engine
