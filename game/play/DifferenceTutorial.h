#pragma once
// The first level's guided lesson as a queue of steps. Each step raises a tutorial event for the
// play screen and waits (for a time, one event back, or nothing) before the next; the sequencer
// touches no screen object itself. At most one of its listeners is registered at a time.
// Main thread.
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>

#include "engine/core/TimerOwner.h"
#include "game/foundation/GameEvents.h"

namespace game {

class DifferenceTutorial : public std::enable_shared_from_this<DifferenceTutorial> {
 public:
  // The differences the lesson uses: two spotlights, then the zoom lesson and its spotlight.
  struct StepDiffs {
    int first = 0;
    int second = 0;
    int zoom = 0;
    bool operator==(const StepDiffs&) const = default;
  };
  static StepDiffs DiffsFor(int diffCount);

  static constexpr float kSpotlightPause = 0.5f;
  static constexpr float kPointerDelay = 0.618f;

  DifferenceTutorial() = default;
  DifferenceTutorial(const DifferenceTutorial&) = delete;
  DifferenceTutorial& operator=(const DifferenceTutorial&) = delete;
  ~DifferenceTutorial();

  // Fills the queue with the lesson's nine steps and runs the first. The object must be owned by
  // a shared_ptr: its delayed steps are dropped once it is gone.
  void InitTutorial(int diffCount);
  void PlayNextTutorialAction();
  void DelayAction(float seconds);

  void Tutorial_HintDifference(int diffID, bool showMask, bool showFinger);
  void Tutorial_ScalePicture(int diffID);
  void Tutorial_TipUseHint();
  void Tutorial_TipDifferencePetal();

  int TipDiffID() const { return _tipDiffID; }
  std::size_t PendingSteps() const { return _tutorialQueue.size(); }

  // Runs `action` after `seconds` of game time, unless the lesson is gone by then.
  void After(float seconds, std::function<void(DifferenceTutorial&)> action);

 private:
  void OnSpotlightDiffClick(const EventDiffClick& e);
  void OnHintStepDiffClick(const EventDiffClick& e);
  void OnFinishScaleTutorial(const EventFinishScaleTutorial& e);
  void OnTutorialViewClose(const EventTutorialViewClose& e);
  void StopListening();

  std::deque<std::function<void()>> _tutorialQueue;
  int _tipDiffID = 0;
  engine::TimerOwner _timers;  // the delayed steps go with the lesson
};

}  // namespace game
