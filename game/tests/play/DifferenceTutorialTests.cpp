// The lesson's step queue on the frame clock, answered through the bus as the play screen and
// the board would answer it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/integration/Analytics.h"
#include "game/play/DifferenceTutorial.h"
#include "game/play/LevelManager.h"
#include "game/play/PictureDiff.h"
#include "game/tests/FoundationFixture.h"

namespace game::testing {
namespace {

// Drives DifferenceTutorial without a board or screen: the tests raise the events that answer its
// steps and record the events it raises as short strings in log. InitTutorial starts the queue, a
// matching tap or a zoom-finished event answers the current step, and Seconds lets the pause
// before the next step run out. Order matters, since an answer raised before its step is waiting
// does not count. Listener counts on the shared bus show whether the lesson has let go of it.
class DifferenceTutorialTest : public FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    FirebaseExtension::Enable();
    Analytics::InitAnalytics();
    auto& bus = EventMgr::Instance();
    bus.AddListener(EventDelegate<EventTutorialHint>([this](const EventTutorialHint& e) {
      log.push_back("hint " + std::to_string(e.diff) + (e.showMask ? " mask" : "") + (e.showFinger ? " finger" : ""));
    }));
    bus.AddListener(EventDelegate<EventTutorialShieldClick>([this](const auto&) { log.push_back("shield"); }));
    bus.AddListener(EventDelegate<EventTutorialScalePicture>(
        [this](const EventTutorialScalePicture& e) { log.push_back("zoom " + std::to_string(e.diff)); }));
    bus.AddListener(EventDelegate<EventTutorialHintButton>([this](const auto&) { log.push_back("hint button"); }));
    bus.AddListener(EventDelegate<EventTutorialDifferencePetal>([this](const auto&) { log.push_back("petals"); }));
  }

  void Seconds(float seconds) {
    // Time moves in whole 0.05 s ticks, so a delay ends on the first tick at or past it: 0.618 s
    // is still running after 12 ticks (0.6) and over after 13 (0.65).
    for (float t = 0; t < seconds - 1e-4f; t += 0.05f) engine.Step(0.05f);
  }
  // A tap on a difference: the board's delivery, and before it the manager's when it finds one.
  void Tap(int id, bool finds = true) {
    PictureDiff* diff = Diff(id);
    if (finds) EventMgr::Instance().Raise(EventDiffClick(diff));
    EventMgr::Instance().Raise(EventDiffClick(diff));
  }
  // Every call makes a new object that carries just the id, so the lesson has to match differences
  // by DiffID and not by object.
  PictureDiff* Diff(int id) {
    engine::GameObject* object = engine::GameObject::Create("Diff" + std::to_string(id));
    PictureDiff* diff = object->AddComponent<PictureDiff>();
    diff->DiffID = id;
    return diff;
  }
  static int Completes() {
    int n = 0;
    for (const auto& name : Analytics::Events()) n += name == "tutorial_complete";
    return n;
  }
  // Runs the lesson to its petal step, answering every step at once.
  void PlayToPetals(DifferenceTutorial& tutorial, int diffCount) {
    const auto ids = DifferenceTutorial::DiffsFor(diffCount);
    tutorial.InitTutorial(diffCount);
    Tap(ids.first);
    // Covers the half-second pause after a spotlight is answered; a tap raised sooner would miss
    // the next step.
    Seconds(0.5f);
    Tap(ids.second);
    Seconds(0.5f);
    EventMgr::Instance().Raise(EventFinishScaleTutorial());
    Tap(ids.zoom);
    Seconds(0.65f);
    // Answers the hint-button step. With no hint showing any difference will do, even 1, which is
    // not among the lesson's own three for a count of 10.
    Tap(1, false);
    Seconds(0.65f);
  }

  std::vector<std::string> log;
};

TEST_F(DifferenceTutorialTest, TheLessonRunsItsStepsOnTheDifferencesOfItsCount) {
  struct Case {
    int diffCount;
    std::vector<std::string> expected;
  };
  // A spotlight logs its hint when it opens and "shield" when its difference is tapped. For 10 the
  // order is 10, 9, then the zoom on 7, whose hint follows the finished zoom and has a finger but
  // no mask.
  const std::vector<Case> cases = {
      {10, {"hint 10 mask finger", "shield", "hint 9 mask finger", "shield", "zoom 7", "hint 7 finger", "shield",
            "hint button", "petals"}},
      {15, {"hint 1 mask finger", "shield", "hint 2 mask finger", "shield", "zoom 3", "hint 3 finger", "shield",
            "hint button", "petals"}},
      {7, {"hint 3 mask finger", "shield", "hint 1 mask finger", "shield", "zoom 5", "hint 5 finger", "shield",
           "hint button", "petals"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.diffCount);
    log.clear();
    // Clears the events of the previous case, so that Completes counts this lesson alone.
    Analytics::Reset();
    Analytics::InitAnalytics();
    auto tutorial = std::make_shared<DifferenceTutorial>();
    PlayToPetals(*tutorial, c.diffCount);
    EXPECT_EQ(log, c.expected);
    EXPECT_EQ(Completes(), 0) << "sent before the petal overlay closed";
    EventMgr::Instance().Raise(EventTutorialViewClose());
    // A second close and a late tap must not send the completion again.
    EventMgr::Instance().Raise(EventTutorialViewClose());
    Tap(2);
    EXPECT_EQ(Completes(), 1);
    EXPECT_EQ(tutorial->PendingSteps(), 0u);
    // The tutorial object is still alive here, so it is finishing the lesson, not destroying it,
    // that removed the listeners.
    EXPECT_EQ(EventMgr::Instance().ListenerCount<EventDiffClick>(), 0u);
    EXPECT_EQ(EventMgr::Instance().ListenerCount<EventTutorialViewClose>(), 0u);
  }
}

TEST_F(DifferenceTutorialTest, ASpotlightWaitsForItsOwnDifferenceAndThenHalfASecond) {
  auto tutorial = std::make_shared<DifferenceTutorial>();
  tutorial->InitTutorial(10);
  // Neither 3 nor 9 is the spotlit 10. The 9 belongs to the next step and must not be accepted
  // ahead of its turn.
  Tap(3, false);
  Tap(9);
  EXPECT_EQ(log, (std::vector<std::string>{"hint 10 mask finger"}));
  EXPECT_EQ(tutorial->TipDiffID(), 10);

  Tap(10);
  EXPECT_EQ(log.back(), "shield");
  EXPECT_EQ(std::count(log.begin(), log.end(), "shield"), 1) << "the board's second delivery reached the step";
  // Nine ticks stop short of the half second and the two after them pass it, which pins the delay
  // between 0.45 and 0.55 s.
  Seconds(0.45f);
  EXPECT_EQ(log.back(), "shield");
  Seconds(0.1f);
  EXPECT_EQ(log.back(), "hint 9 mask finger");
}

TEST_F(DifferenceTutorialTest, TheZoomLessonWaitsForTheZoomToFinish) {
  auto tutorial = std::make_shared<DifferenceTutorial>();
  tutorial->InitTutorial(10);
  Tap(10);
  Seconds(0.5f);
  Tap(9);
  Seconds(0.5f);
  ASSERT_EQ(log.back(), "zoom 7");
  // This is the right difference, but the step waits for the zoom event, and two seconds rule out
  // a delayed answer.
  Tap(7);
  Seconds(2);
  EXPECT_EQ(log.back(), "zoom 7") << "a tap is no answer to the zoom lesson";
  // No time is stepped before the check, so the hint must appear while the event is being raised.
  EventMgr::Instance().Raise(EventFinishScaleTutorial());
  EXPECT_EQ(log.back(), "hint 7 finger");
  EXPECT_EQ(EventMgr::Instance().ListenerCount<EventFinishScaleTutorial>(), 0u);
}

TEST_F(DifferenceTutorialTest, TheHintStepCountsOnlyTheHintedDifferenceWhileAHintShows) {
  auto tutorial = std::make_shared<DifferenceTutorial>();
  tutorial->InitTutorial(10);
  Tap(10);
  Seconds(0.5f);
  Tap(9);
  Seconds(0.5f);
  EventMgr::Instance().Raise(EventFinishScaleTutorial());
  Tap(7);
  Seconds(0.6f);
  EXPECT_EQ(log.back(), "shield") << "the hint button is pointed at only after 0.618 s";
  Seconds(0.05f);
  ASSERT_EQ(log.back(), "hint button");

  LevelManager& manager = LevelManager::Instance();
  manager.IsShowTip = true;
  manager.TipDiffID = 4;
  // While a hint for 4 shows, a tap on 3 must not start the delay; one second is longer than 0.618
  // s and would reveal it.
  Tap(3, false);
  Seconds(1);
  EXPECT_EQ(log.back(), "hint button");
  Tap(4);
  Seconds(0.65f);
  EXPECT_EQ(log.back(), "petals");
  // The manager is shared through Instance(), so the hint state is put back by hand.
  manager.IsShowTip = false;
  manager.TipDiffID = 0;
}

TEST_F(DifferenceTutorialTest, AGoneSequencerLeavesNoListenerAndRunsNoDelayedStep) {
  auto tutorial = std::make_shared<DifferenceTutorial>();
  tutorial->InitTutorial(10);
  Tap(10);
  // Dropped inside the half-second pause after the tap: the second step is already due, and the
  // following second would log its hint if the delay outlived the object.
  tutorial.reset();
  Seconds(1);
  EXPECT_EQ(log.back(), "shield");
  EXPECT_EQ(EventMgr::Instance().ListenerCount<EventDiffClick>(), 0u);

  // The other moment to be dropped: the first step is still waiting for its tap, so its click
  // listener is registered and must go with the object.
  auto waiting = std::make_shared<DifferenceTutorial>();
  waiting->InitTutorial(10);
  waiting.reset();
  EXPECT_EQ(EventMgr::Instance().ListenerCount<EventDiffClick>(), 0u);
}

}  // namespace
}  // namespace game::testing
