// [TimerOwner] timers and waits that belong to an owner: its reset and its end cancel what is
// still pending, on the frame clock.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/TimerOwner.h"
#include "engine/core/Timers.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60;

TEST(TimerOwner, ItsTimersRunUntilItIsResetOrDestroyed) {
  Engine engine;
  int once = 0, every = 0, later = 0;
  auto owner = std::make_unique<TimerOwner>();
  owner->After(0.1, [&] { ++once; });
  owner->Every(0.05, [&] { ++every; });
  EXPECT_EQ(owner->Count(), 2u);
  engine.RunFrames(8, kFrame);
  EXPECT_EQ(once, 1);
  EXPECT_GE(every, 2);
  EXPECT_EQ(owner->Count(), 1u) << "the spent one-shot is no longer counted";

  owner->Reset();
  const int everyAtReset = every;
  EXPECT_EQ(owner->Count(), 0u);
  EXPECT_EQ(engine.GetTimers().Count(), 0u) << "canceled on the engine's timers, not only disarmed";
  owner->After(0.05, [&] { ++later; });  // the owner takes new timers after a reset
  owner->After(1.0, [&] { ++later; });
  engine.RunFrames(6, kFrame);
  EXPECT_EQ(every, everyAtReset);
  EXPECT_EQ(later, 1);

  owner.reset();  // the 1 s timer goes with its owner
  engine.RunFrames(90, kFrame);
  EXPECT_EQ(later, 1);
  EXPECT_EQ(engine.GetTimers().Count(), 0u);
}

TEST(TimerOwner, CancelEmptiesTheHandleAndACallbackMayResetItsOwner) {
  Engine engine;
  TimerOwner owner;
  int runs = 0;
  TimerHandle handle = owner.After(0.05, [&] { ++runs; });
  EXPECT_TRUE(owner.IsActive(handle));
  owner.Cancel(handle);
  EXPECT_FALSE(handle);
  owner.Cancel(handle);  // an empty handle is fine

  // A callback that resets its owner stops the owner's other timers of the same frame.
  owner.After(0.05, [&] {
    ++runs;
    owner.Reset();
  });
  owner.After(0.05, [&] { runs += 10; });
  engine.RunFrames(6, kFrame);
  EXPECT_EQ(runs, 1);
}

// Many pending timers: spent ones are swept in batches and lookups find handles among hundreds,
// including after the engine dropped fired and canceled entries from the middle of its list.
TEST(TimerOwner, HundredsOfTimersStayExactThroughFiresCancelsAndSweeps) {
  Engine engine;
  TimerOwner owner;
  std::vector<TimerHandle> handles;
  int fired = 0;
  for (int i = 0; i < 300; ++i) handles.push_back(owner.After(i % 2 ? 0.05 : 10.0, [&] { ++fired; }));
  for (int i = 0; i < 300; i += 4) owner.Cancel(handles[i]);  // 75 of the long ones
  engine.RunFrames(6, kFrame);
  EXPECT_EQ(fired, 150);
  EXPECT_EQ(owner.Count(), 75u);
  EXPECT_EQ(engine.GetTimers().Count(), 75u);
  for (int i = 0; i < 300; ++i)
    EXPECT_EQ(owner.IsActive(handles[i]), i % 4 == 2) << "timer " << i;

  for (int i = 0; i < 300; ++i) owner.After(0.05, [&] { ++fired; });  // new ones sweep the spent
  const TimerHandle late = handles[298];
  owner.Cancel(handles[298]);
  EXPECT_FALSE(engine.GetTimers().IsActive(late)) << "canceled on the engine's timers";
  EXPECT_EQ(owner.Count(), 374u);
  engine.RunFrames(6, kFrame);
  EXPECT_EQ(fired, 450);
  EXPECT_EQ(owner.Count(), 74u);
}

TEST(TimerOwner, ACopyStartsWithNoTimersAndAssigningCancelsTheTargetsOwn) {
  Engine engine;
  TimerOwner original;
  int runs = 0;
  original.After(0.05, [&] { ++runs; });
  TimerOwner copy(original);  // a cloned component's owner
  EXPECT_EQ(copy.Count(), 0u);
  EXPECT_EQ(original.Count(), 1u);
  TimerOwner target;
  target.After(0.05, [&] { runs += 10; });
  target = TimerOwner();  // a service reset to a fresh value of itself
  EXPECT_EQ(target.Count(), 0u);
  engine.RunFrames(6, kFrame);
  EXPECT_EQ(runs, 1);
}

TEST(TimerOwner, ItsTokenCancelsTheWaitsItWasGiven) {
  Engine engine;
  TimerOwner owner;
  std::optional<bool> canceled;
  auto wait = [&]() -> Task<void> {
    try {
      co_await Delay(10.0, owner.Token());
      canceled = false;
    } catch (const OperationCanceledException&) {
      canceled = true;
    }
  };
  Task<void> task = wait();
  engine.RunFrames(3, kFrame);
  EXPECT_FALSE(canceled);
  owner.Reset();
  engine.RunFrames(2, kFrame);
  EXPECT_EQ(canceled, std::optional<bool>(true));
  EXPECT_FALSE(owner.Token().IsCancellationRequested()) << "a fresh token after the reset";
}

TEST(TimerOwner, AnOwnerThatOutlivesItsEngineOnlyForgetsItsTimers) {
  TimerOwner owner;
  int runs = 0;
  {
    Engine first;
    owner.After(0.05, [&] { ++runs; });
  }
  EXPECT_EQ(owner.Count(), 0u);
  Engine second;
  owner.After(0.05, [&] { ++runs; });
  second.RunFrames(6, kFrame);
  EXPECT_EQ(runs, 1);
  owner.Reset();
}

}  // namespace
}  // namespace engine
