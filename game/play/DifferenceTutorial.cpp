/*
 * Runs the guided lesson as a chain of queued closures. PlayNextTutorialAction starts a step; a
 * waiting step registers a listener and raises an event, or sets a timer, and the matching handler
 * or timer callback calls PlayNextTutorialAction again. A handler unregisters itself before moving
 * on. `_tipDiffID` carries the awaited difference from the step to the spotlight click handler.
 */
#include "game/play/DifferenceTutorial.h"

#include "game/foundation/EventMgr.h"
#include "game/integration/Analytics.h"
#include "game/play/LevelManager.h"
#include "game/play/PictureDiff.h"

namespace game {

DifferenceTutorial::StepDiffs DifferenceTutorial::DiffsFor(int diffCount) {
  // The packaged tutorial pictures carry these ids on their easiest differences.
  switch (diffCount) {
    case 10: return {10, 9, 7};
    case 15: return {1, 2, 3};
    default: return {3, 1, 5};
  }
}

DifferenceTutorial::~DifferenceTutorial() {
  // With no event bus left at teardown there is nothing to unregister from.
  if (EventMgr::HasInstance()) StopListening();
}

void DifferenceTutorial::InitTutorial(int diffCount) {
  // A repeated call drops the earlier run's listeners and queued steps before filling the queue.
  StopListening();
  _tutorialQueue.clear();
  const StepDiffs ids = DiffsFor(diffCount);
  _tutorialQueue.push_back([this, id = ids.first] { Tutorial_HintDifference(id, true, true); });
  _tutorialQueue.push_back([this] { DelayAction(kSpotlightPause); });
  _tutorialQueue.push_back([this, id = ids.second] { Tutorial_HintDifference(id, true, true); });
  _tutorialQueue.push_back([this] { DelayAction(kSpotlightPause); });
  _tutorialQueue.push_back([this, id = ids.zoom] { Tutorial_ScalePicture(id); });
  _tutorialQueue.push_back([this, id = ids.zoom] { Tutorial_HintDifference(id, false, true); });
  _tutorialQueue.push_back([this] { Tutorial_TipUseHint(); });
  _tutorialQueue.push_back([this] { Tutorial_TipDifferencePetal(); });
  _tutorialQueue.push_back([] { Analytics::TutorialComplete(); });
  PlayNextTutorialAction();
}

void DifferenceTutorial::PlayNextTutorialAction() {
  if (_tutorialQueue.empty()) return;
  // The step is taken off the queue before it runs: a listener may answer while the step is still
  // raising its event, and that nested call must find the following step at the front.
  std::function<void()> step = std::move(_tutorialQueue.front());
  _tutorialQueue.pop_front();
  step();
}

void DifferenceTutorial::After(float seconds, std::function<void(DifferenceTutorial&)> action) {
  _timers.After(seconds, [this, action = std::move(action)] {
    // A step may end the lesson: it stays alive until the step returns.
    std::shared_ptr<DifferenceTutorial> self = shared_from_this();
    action(*self);
  });
}

void DifferenceTutorial::DelayAction(float seconds) {
  After(seconds, [](DifferenceTutorial& self) { self.PlayNextTutorialAction(); });
}

void DifferenceTutorial::Tutorial_HintDifference(int diffID, bool showMask, bool showFinger) {
  _tipDiffID = diffID;
  // Registered before the raise below, so an answer given during the raise is not lost.
  EventMgr::Instance().AddListener(EventDelegate<EventDiffClick>(this, &DifferenceTutorial::OnSpotlightDiffClick));
  EventTutorialHint hint;
  hint.diff = diffID;
  hint.showMask = showMask;
  hint.showFinger = showFinger;
  EventMgr::Instance().Raise(hint);
}

void DifferenceTutorial::Tutorial_ScalePicture(int diffID) {
  _tipDiffID = diffID;
  EventMgr::Instance().AddListener(
      EventDelegate<EventFinishScaleTutorial>(this, &DifferenceTutorial::OnFinishScaleTutorial));
  EventTutorialScalePicture scale;
  scale.diff = diffID;
  EventMgr::Instance().Raise(scale);
}

void DifferenceTutorial::Tutorial_TipUseHint() {
  // The listener joins after the delay too, so a difference found during the 0.618 s before the
  // pointer event does not complete this step.
  After(kPointerDelay, [](DifferenceTutorial& self) {
    EventMgr::Instance().AddListener(
        EventDelegate<EventDiffClick>(&self, &DifferenceTutorial::OnHintStepDiffClick));
    EventMgr::Instance().Raise(EventTutorialHintButton());
  });
}

void DifferenceTutorial::Tutorial_TipDifferencePetal() {
  After(kPointerDelay, [](DifferenceTutorial& self) {
    EventMgr::Instance().AddListener(
        EventDelegate<EventTutorialViewClose>(&self, &DifferenceTutorial::OnTutorialViewClose));
    EventMgr::Instance().Raise(EventTutorialDifferencePetal());
  });
}

void DifferenceTutorial::OnSpotlightDiffClick(const EventDiffClick& e) {
  // Finds of other differences leave the step waiting.
  if (!e.PictureDiff || e.PictureDiff->DiffID != _tipDiffID) return;
  // A find delivers twice; leaving at once lets only the first reach this step.
  EventMgr::Instance().RemoveListener(EventDelegate<EventDiffClick>(this, &DifferenceTutorial::OnSpotlightDiffClick));
  // Raised ahead of the next step, so this event goes out before those of later steps.
  EventMgr::Instance().Raise(EventTutorialShieldClick());
  PlayNextTutorialAction();
}

void DifferenceTutorial::OnHintStepDiffClick(const EventDiffClick& e) {
  if (!e.PictureDiff) return;
  const LevelManager& manager = LevelManager::Instance();
  // While a tip is showing, the tipped difference alone completes the step; with no tip, any find
  // does. With a tip shown and TipDiffID 4, finding 7 is ignored.
  if (manager.IsShowTip && e.PictureDiff->DiffID != manager.TipDiffID) return;
  EventMgr::Instance().RemoveListener(EventDelegate<EventDiffClick>(this, &DifferenceTutorial::OnHintStepDiffClick));
  PlayNextTutorialAction();
}

void DifferenceTutorial::OnFinishScaleTutorial(const EventFinishScaleTutorial&) {
  EventMgr::Instance().RemoveListener(
      EventDelegate<EventFinishScaleTutorial>(this, &DifferenceTutorial::OnFinishScaleTutorial));
  PlayNextTutorialAction();
}

void DifferenceTutorial::OnTutorialViewClose(const EventTutorialViewClose&) {
  EventMgr::Instance().RemoveListener(
      EventDelegate<EventTutorialViewClose>(this, &DifferenceTutorial::OnTutorialViewClose));
  PlayNextTutorialAction();
}

// The active listener is not recorded, so removal is tried for the four handlers the steps can
// register. A step that brings a new handler needs its line here, or the bus keeps a delegate to a
// destroyed lesson.
void DifferenceTutorial::StopListening() {
  EventMgr& bus = EventMgr::Instance();
  bus.RemoveListener(EventDelegate<EventDiffClick>(this, &DifferenceTutorial::OnSpotlightDiffClick));
  bus.RemoveListener(EventDelegate<EventDiffClick>(this, &DifferenceTutorial::OnHintStepDiffClick));
  bus.RemoveListener(EventDelegate<EventFinishScaleTutorial>(this, &DifferenceTutorial::OnFinishScaleTutorial));
  bus.RemoveListener(EventDelegate<EventTutorialViewClose>(this, &DifferenceTutorial::OnTutorialViewClose));
}

}  // namespace game
