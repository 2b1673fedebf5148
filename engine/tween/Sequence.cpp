/*
 * Plays tweens and callbacks placed at start times on a shared timeline. The Sequence handle
 * forwards to SequenceCore and does nothing when it has no core. Insertions record entries and
 * extend the length; Startup sorts the entries, and Render turns the time within a cycle into a
 * target that ForwardTo or BackTo applies to them. Additions are refused after the start, so order
 * and length hold during playback.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace detail {
namespace {
// Turning NaN and infinities into 0 keeps them out of _length and out of the sort in Startup.
double ValidTime(double seconds) { return std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0; }
}  // namespace

SequenceCore::SequenceCore() : TweenCore("sequence", Ease::Linear) {}

bool SequenceCore::CanAdd(const char* what) {
  if (IsStarted()) {
    Log::Error(std::string("Sequence: cannot add ") + what + " once the sequence has started");
    return false;
  }
  if (!IsActive()) {
    Log::Error(std::string("Sequence: cannot add ") + what + " to a killed sequence");
    return false;
  }
  return true;
}

bool SequenceCore::Insert(double at, const std::shared_ptr<TweenCore>& tween) {
  if (!CanAdd("a tween")) return false;
  if (!tween) {
    Log::Error("Sequence: cannot add an empty tween handle");
    return false;
  }
  if (tween->IsNested()) {
    Log::Error("Sequence: the tween already belongs to a sequence");
    return false;
  }
  if (!tween->IsActive() || tween->IsStarted()) {
    Log::Error("Sequence: only tweens that have not started yet can be added");
    return false;
  }
  // Checking the whole parent chain also refuses an outer sequence added to one nested inside it,
  // which would otherwise form a loop of owners.
  for (const TweenCore* ancestor = this; ancestor; ancestor = ancestor->Parent()) {
    if (ancestor == tween.get()) {
      Log::Error("Sequence: a sequence cannot contain itself");
      return false;
    }
  }
  at = ValidTime(at);
  tween->AttachTo(this);
  _entries.push_back({at, tween, nullptr, false});
  // An entry that ends early never shortens the timeline: with length 3, a tween of span 1
  // inserted at 1 leaves it at 3.
  _length = std::max(_length, at + tween->Span());
  _lastStart = at;
  return true;
}

bool SequenceCore::InsertCallback(double at, std::function<void()> callback) {
  if (!CanAdd("a callback")) return false;
  at = ValidTime(at);
  _entries.push_back({at, nullptr, std::move(callback), false});
  _length = std::max(_length, at);
  _lastStart = at;
  return true;
}

bool SequenceCore::AppendInterval(double seconds) {
  if (!CanAdd("an interval")) return false;
  // Only the end moves. _lastStart stays, so a Join after the interval still lines up with the
  // last entry and not with the gap.
  _length += ValidTime(seconds);
  return true;
}

bool SequenceCore::PrependInterval(double seconds) {
  if (!CanAdd("an interval")) return false;
  seconds = ValidTime(seconds);
  // Entries, length and join point must shift together. With an entry at 1 and length 2,
  // prepending 0.5 gives 1.5 and 2.5.
  for (auto& entry : _entries) entry.start += seconds;
  _length += seconds;
  _lastStart += seconds;
  return true;
}

void SequenceCore::Startup() {
  // A stable sort keeps entries with the same start in the order they were added, so their
  // callbacks fire in that order too.
  std::stable_sort(_entries.begin(), _entries.end(), [](const Entry& a, const Entry& b) { return a.start < b.start; });
}

void SequenceCore::Render(int64_t cycle, double within, bool callbacks) {
  // A timeline of zero length counts as finished, which also avoids dividing by zero.
  double t = _length > 0 ? std::clamp(within / _length, 0.0, 1.0) : 1.0;
  // Odd Yoyo cycles run mirrored: with length 4 and linear ease, 1 second into cycle 1 gives t =
  // 0.75 and target 3.
  if (GetLoopType() == LoopType::Yoyo && cycle % 2 == 1) t = 1.0 - t;
  // Linear timelines stay in double precision so long sequences keep exact boundaries.
  double target = GetEase().IsLinear() ? t * _length : GetEase().Evaluate(static_cast<float>(t)) * _length;
  // Equality goes forwards, so entries at time 0 are reached by a first render at 0, where
  // _timeline already stands.
  if (target >= _timeline) {
    ForwardTo(target, callbacks);
  } else {
    BackTo(target, callbacks);
  }
}

void SequenceCore::ForwardTo(double target, bool callbacks) {
  _timeline = target;
  for (auto& entry : _entries) {
    // The tolerance keeps rounding from holding back an entry that starts right at the target; the
    // clamp below turns the slightly negative local time into 0.
    if (target + kTimeEpsilon < entry.start) continue;
    if (!entry.tween) {
      if (entry.fired) continue;
      // Marked before the call and even when callbacks are off, so a callback passed silently does
      // not fire later in the same pass.
      entry.fired = true;
      if (callbacks) Fire(entry.callback);
    } else {
      double local = std::clamp(target - entry.start, 0.0, entry.tween->Span());
      // A started tween already at this position needs no work. One that has not started goes
      // through even if the positions match, or it could miss its start.
      if (entry.tween->IsStarted() && entry.tween->NestedLocal() == local) continue;
      entry.tween->NestedGoTo(local, callbacks);
    }
    // A callback or setter may have killed the root, in which case the remaining entries must not
    // run.
    if (RootKilled()) return;
  }
}

void SequenceCore::BackTo(double target, bool callbacks) {
  _timeline = target;
  // Walks from last to first so that, when several tweens drive the same property, the earliest
  // one writes last and its value remains. Tweens not yet started are skipped, and callbacks do
  // not fire backwards.
  for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
    if (!it->tween || !it->tween->IsStarted()) continue;
    double local = std::clamp(target - it->start, 0.0, it->tween->Span());
    if (it->tween->NestedLocal() == local) continue;
    it->tween->NestedGoTo(local, callbacks);
    if (RootKilled()) return;
  }
}

void SequenceCore::BeginCycle(int64_t) {
  if (GetLoopType() == LoopType::Yoyo) {
    // Yoyo continues from where the timeline stands, so only the fired flags are cleared;
    // otherwise the timeline returns to its start.
    for (auto& entry : _entries) entry.fired = false;
  } else {
    RewindToStart();
  }
}

void SequenceCore::RewindToStart() {
  // Has to come before ResetEntries, because BackTo moves only tweens that still count as started.
  BackTo(0, false);
  ResetEntries();
}

void SequenceCore::ResetEntries() {
  _timeline = 0;
  for (auto& entry : _entries) {
    entry.fired = false;
    if (entry.tween) entry.tween->ResetForReplay();
  }
}

void SequenceCore::ResetForReplay() {
  TweenCore::ResetForReplay();
  ResetEntries();
}

void SequenceCore::OnKilled() {
  for (auto& entry : _entries)
    if (entry.tween) entry.tween->MarkKilledByParent();
}

// The sequence's own link result takes precedence. After that, one nested tween with a dead link
// makes the whole sequence dead, while other nested states are ignored.
TweenCore::LinkState SequenceCore::CheckLink() const {
  LinkState own = TweenCore::CheckLink();
  if (own != LinkState::Ok) return own;
  for (const auto& entry : _entries)
    if (entry.tween && entry.tween->CheckLink() == LinkState::Dead) return LinkState::Dead;
  return LinkState::Ok;
}

}  // namespace detail

Sequence::Sequence(std::shared_ptr<detail::SequenceCore> core) : TweenSettings(std::move(core)) {}

Sequence Sequence::Create() {
  auto core = std::make_shared<detail::SequenceCore>();
  TweenManager::Current().Add(core);
  return Sequence(std::move(core));
}

Sequence& Sequence::Append(const TweenHandle& tween) {
  if (_core) Timeline()->Append(tween.Core());
  return *this;
}

Sequence& Sequence::Join(const TweenHandle& tween) {
  if (_core) Timeline()->Join(tween.Core());
  return *this;
}

Sequence& Sequence::Insert(float atTime, const TweenHandle& tween) {
  if (_core) Timeline()->Insert(atTime, tween.Core());
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (_core) Timeline()->AppendInterval(seconds);
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (_core) Timeline()->PrependInterval(seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (_core) Timeline()->InsertCallback(Timeline()->Duration(false), std::move(callback));
  return *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> callback) {
  if (_core) Timeline()->InsertCallback(atTime, std::move(callback));
  return *this;
}

}  // namespace engine

