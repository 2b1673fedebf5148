/*
 * Exercises work that runs on the main thread frame by frame: repeated actions, actions queued
 * from a worker and polled conditions in CoroutineTools, a timed event in GameLoopCoroutine, and
 * the step queue of LinkedAction. The two component fixtures put the component on a scene object,
 * and nothing runs until the test advances the engine with Step or RunFrames. The actions push
 * names into a shared list, so a test compares both order and count. LinkedAction needs no engine:
 * each PlayQueueAction call drives it directly.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/foundation/CoroutineTools.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameLoopCoroutine.h"
#include "game/foundation/LinkedAction.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

using engine::LogLevel;
using Calls = std::vector<std::string>;

// Gives an action a target object and a method. Two actions built apart from the same object and
// method count as equal, which is what removing and unsubscribing by a freshly made pair relies
// on. The list is borrowed and must outlive the stepper.
struct Stepper {
  Calls* calls;
  std::string name;
  void Step() { calls->push_back(name); }
};

class CoroutineToolsTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    tools = engine::GameObject::Create("GameRoot")->AddComponent<CoroutineTools>();
  }
  CoroutineTools* tools = nullptr;
  Calls calls;
  // A member rather than a local, so it already captures while SetUp adds the component.
  engine::LogCapture log;
};

TEST_F(CoroutineToolsTest, EachActionRunsOncePerFrame) {
  Stepper a{&calls, "a"}, b{&calls, "b"};
  tools->AddUpdateFunction({&a, &Stepper::Step});
  // The second add of an equal action changes nothing: "a" appears once in the result.
  tools->AddUpdateFunction({&a, &Stepper::Step});
  tools->AddUpdateFunction({&b, &Stepper::Step});
  // Never added, so removing it must leave the others alone.
  Stepper stranger{&calls, "x"};
  tools->RemoveUpdateFunction({&stranger, &Stepper::Step});
  engine.Step(0.016f);
  EXPECT_EQ(calls, (Calls{"a", "b"}));
}

TEST_F(CoroutineToolsTest, AnActionRemovingItselfLetsTheNextWaitAFrame) {
  struct SelfRemover {
    Calls* calls;
    CoroutineTools* tools;
    void Step() {
      calls->push_back("self");
      // Removes the entry while the tools are still going through their actions. The one behind it
      // is passed over in that frame and runs again from the next.
      tools->RemoveUpdateFunction({this, &SelfRemover::Step});
    }
  } self{&calls, tools};
  Stepper behind{&calls, "behind"};
  tools->AddUpdateFunction({&self, &SelfRemover::Step});
  tools->AddUpdateFunction({&behind, &Stepper::Step});
  engine.Step(0.016f);
  EXPECT_EQ(calls, (Calls{"self"}));
  engine.Step(0.016f);
  EXPECT_EQ(calls, (Calls{"self", "behind"}));
}

TEST_F(CoroutineToolsTest, ActionsFromAWorkerRunOnePerFrameInOrder) {
  engine.Workers().Post([&] {
    // The name is copied because the loop variable is gone when the action runs; the list is taken
    // by reference and touched only on the main thread.
    for (const char* name : {"1", "2", "3"}) tools->StartActionWithMainThread([&calls = calls, name] { calls.push_back(name); });
  });
  // All three must be queued before the first frame, or the count per frame below would depend on
  // the worker's speed.
  engine.DrainWorkers();
  for (int frame = 1; frame <= 3; ++frame) {
    engine.Step(0.016f);
    EXPECT_EQ(calls.size(), static_cast<std::size_t>(frame));
  }
  EXPECT_EQ(calls, (Calls{"1", "2", "3"}));
}

TEST_F(CoroutineToolsTest, FailingActionsAreLoggedReportedAndServingGoesOn) {
  tools->StartActionWithMainThread([] { throw std::runtime_error("queued failure"); });
  tools->StartActionWithMainThread([&] { calls.push_back("after"); });
  CoroutineTools::Action failing([] { throw std::runtime_error("per-frame failure"); });
  Stepper behind{&calls, "behind"};
  tools->AddUpdateFunction(failing);
  tools->AddUpdateFunction({&behind, &Stepper::Step});
  engine.RunFrames(2, 0.016f);
  // Frame 1 runs "behind" and spends its one queued slot on the failure; frame 2 runs "behind" and
  // then "after". Repeated actions thus come before the queued one.
  EXPECT_EQ(calls, (Calls{"behind", "behind", "after"}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[CoroutineTools]::main-thread action failed: std::runtime_error: queued failure"));
  // A failing repeated action stays registered, so two frames log it twice. With the queued
  // failure that makes the three pending reports below.
  EXPECT_EQ(log.Count("per-frame failure"), 2);
  EXPECT_EQ(FirebaseExtension::PendingCount(), 3u);
}

TEST_F(CoroutineToolsTest, ConditionsAreDroppedOnceTheyHold) {
  int polls = 0;
  // False on the first poll, true on the second; the two frames left must not poll again.
  tools->AddAction([&] { return ++polls >= 2; });
  engine.RunFrames(4, 0.016f);
  EXPECT_EQ(polls, 2);
}

TEST_F(CoroutineToolsTest, InstanceIsTheFirstRegisteredComponent) {
  EXPECT_EQ(CoroutineTools::Instance(), tools);
  engine::GameObject::Create("Second")->AddComponent<CoroutineTools>();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "CoroutineTools:脚本被挂载了多次"));
  EXPECT_EQ(CoroutineTools::Instance(), tools);
  engine::DestroyImmediate(tools->GetGameObject());
  log.Clear();
  // The lookup itself logs the error, as the log was cleared after the object was destroyed.
  EXPECT_EQ(CoroutineTools::Instance(), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "CoroutineTools:脚本没有被挂载，或被提前调用了"));
}

class GameLoopCoroutineTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    engine::GameObject::Create("GameRoot")->AddComponent<GameLoopCoroutine>();
  }
  Calls calls;
};

TEST_F(GameLoopCoroutineTest, TheTickFiresOnTheFirstFrameAfterMoreThanSixtySeconds) {
  Stepper tick{&calls, "tick"};
  GameLoopCoroutine::OnBackUpdateEvent.Subscribe({&tick, &Stepper::Step});
  // Sixty seconds exactly is not yet more than sixty, so the tick waits for frame 61.
  engine.RunFrames(60, 1.0f);
  EXPECT_TRUE(calls.empty());
  engine.Step(1.0f);
  EXPECT_EQ(calls.size(), 1u);
  // The count restarts from zero at a tick. Had the extra second been carried over, these 60
  // frames would reach 61 and fire; instead it takes the 0.5 s after them.
  engine.RunFrames(60, 1.0f);
  EXPECT_EQ(calls.size(), 1u);
  engine.Step(0.5f);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(GameLoopCoroutineTest, SubscriptionsCountAndFailuresDoNotStopTheTick) {
  Stepper a{&calls, "a"}, b{&calls, "b"};
  GameLoopCoroutine::Action failing([] { throw std::runtime_error("tick failure"); });
  auto& tickEvent = GameLoopCoroutine::OnBackUpdateEvent;
  tickEvent.Subscribe({&a, &Stepper::Step});
  tickEvent.Subscribe(failing);
  tickEvent.Subscribe({&b, &Stepper::Step});
  // Unlike the repeated actions above, an event keeps duplicates, so "a" runs twice.
  tickEvent.Subscribe({&a, &Stepper::Step});
  engine::LogCapture log;
  engine.Step(61.0f);
  EXPECT_EQ(calls, (Calls{"a", "b", "a"}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "tick failure"));

  // Takes away one subscription, the latest: "a", "b" remains, where dropping the first would
  // leave "b", "a".
  tickEvent.Unsubscribe({&a, &Stepper::Step});
  calls.clear();
  engine.Step(61.0f);
  EXPECT_EQ(calls, (Calls{"a", "b"}));
}

TEST(LinkedAction, StepsRunOneACallAndAFailureMovesOnToTheNext) {
  engine::LogCapture log;
  Calls calls;
  LinkedAction queue("EndView");
  queue.PlayQueueAction();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "[EndView]::_queueActions all action excute finish!"));

  queue.EnqueueAction([&] { calls.push_back("second"); });
  queue.EnqueueAction([&] { calls.push_back("third"); });
  // The flag puts the step at the front, giving the order failing, "second", "third". One call
  // then logs the failure and goes on to "second".
  queue.EnqueueAction([] { throw std::runtime_error("step failed"); }, true);
  queue.PlayQueueAction();
  EXPECT_EQ(calls, (Calls{"second"}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[EndView]::std::runtime_error: step failed"));
  queue.PlayQueueAction();
  EXPECT_EQ(calls, (Calls{"second", "third"}));
  log.Clear();
  // An empty step is used up without running or logging, not even the finish message that an empty
  // queue gives.
  queue.EnqueueAction(nullptr);
  queue.PlayQueueAction();
  EXPECT_EQ(queue.Count(), 0u);
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace game
