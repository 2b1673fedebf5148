#pragma once
// Sequences: tweens and callbacks laid out on one timeline, played as one tween.
//
//   Sequence open = Sequence::Create();
//   open.Append(Tweens::AnchorPosY(panel, 0, 0.3f)).Join(Tweens::Alpha(group, 1, 0.3f))
//       .Append(Tweens::Scale(panel, 1.0f, 0.2f)).OnComplete([this] { Opened(); });
//
// - The sequence owns the tweens added to it: they leave the manager, and their own pause,
//   play, restart, complete and kill calls are refused. Add tweens before their first update
//   (in the frame that made them) and configure them before adding: a tween's place on the
//   timeline is its delay plus all its loops, taken when it is added.
// - A nested tween reads its start value when the timeline first reaches it, so consecutive
//   tweens of one property chain from each other's end values.
// - Nothing can be added once the sequence has started, which is at its first update: fill a
//   sequence in the frame that made it (an empty one completes at once).
// - The sequence's ease (Linear by default) warps its whole timeline; each nested tween keeps
//   its own ease. Restart loops rewind every nested tween to its start values.
// - Callbacks fire when the timeline passes their time going forwards, once per loop.
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenCore.h"

namespace engine {
namespace detail {

class SequenceCore : public TweenCore {
 public:
  SequenceCore();

  bool Insert(double at, const std::shared_ptr<TweenCore>& tween);
  bool Append(const std::shared_ptr<TweenCore>& tween) { return Insert(_length, tween); }
  bool Join(const std::shared_ptr<TweenCore>& tween) { return Insert(_lastStart, tween); }
  bool InsertCallback(double at, std::function<void()> callback);
  bool AppendInterval(double seconds);
  bool PrependInterval(double seconds);

  LinkState CheckLink() const override;
  void ResetForReplay() override;

 protected:
  double CycleDuration() const override { return _length; }
  void Startup() override;
  void Render(int64_t cycle, double within, bool callbacks) override;
  void BeginCycle(int64_t cycle) override;
  void RewindToStart() override;
  void OnKilled() override;

 private:
  struct Entry {
    double start = 0;
    std::shared_ptr<TweenCore> tween;  // null for a callback
    std::function<void()> callback;
    bool fired = false;
  };

  bool CanAdd(const char* what);
  void ForwardTo(double target, bool callbacks);
  void BackTo(double target, bool callbacks);
  // Nested tweens and callbacks replay from the start on the next pass.
  void ResetEntries();

  std::vector<Entry> _entries;
  double _length = 0;
  double _lastStart = 0;
  double _timeline = 0;
};

}  // namespace detail

class Sequence : public TweenSettings<Sequence> {
 public:
  Sequence() = default;  // an empty handle
  // A new, empty sequence registered with the live engine's tween manager; it plays at once.
  static Sequence Create();

  // At the current end of the timeline.
  Sequence& Append(const TweenHandle& tween);
  // At the start time of the last tween or callback added (0 when none was).
  Sequence& Join(const TweenHandle& tween);
  Sequence& Insert(float atTime, const TweenHandle& tween);
  Sequence& AppendInterval(float seconds);
  // Moves everything already added later by `seconds`.
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float atTime, std::function<void()> callback);

 private:
  explicit Sequence(std::shared_ptr<detail::SequenceCore> core);
  detail::SequenceCore* Timeline() const { return static_cast<detail::SequenceCore*>(_core.get()); }
};

}  // namespace engine
