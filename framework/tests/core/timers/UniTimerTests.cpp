// [UniTimer] one-shot and periodic schedules on the unscaled frame clock, start and dispose rules.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "framework/core/timers/UniTimer.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

using std::chrono::milliseconds;

// Runs one-shot and periodic timers against an engine whose time moves on only when a test runs
// frames, so the elapsed time is the frame count times the frame length. The callbacks add to a
// shared counter, and the tests compare it before and after chosen moments. Starting, disposing,
// replacing a timer and a throwing callback are all judged by that counter together with the
// captured log. A timer has to be started and then given frames before its callback can run.
class UniTimerTest : public FrameworkTest {
 protected:
  void Frames(int count, float dt) { engine.RunFrames(count, dt); }

  engine::LogCapture log;
  int fired = 0;
};

TEST_F(UniTimerTest, AOneShotFiresOnceAfterItsDurationAndStaysActive) {
  UniTimer timer = UniTimer::Delayed(milliseconds(500), [this] { ++fired; });
  EXPECT_FALSE(timer.IsActive());
  timer.Start();
  EXPECT_TRUE(timer.IsActive());
  // Four frames of 0.1 s reach 400 ms, short of the 500 ms delay; the fifth reaches it.
  Frames(4, 0.1f);
  EXPECT_EQ(fired, 0);
  Frames(1, 0.1f);
  EXPECT_EQ(fired, 1);
  Frames(20, 0.1f);
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(timer.IsActive());
  timer.Start();  // a fired one-shot still counts as started
  Frames(10, 0.1f);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(log.Count("Timer already started."), 1);
}

TEST_F(UniTimerTest, APeriodicTimerDisposedAfterTwoAndAHalfPeriodsHasFiredTwiceEvenWithTimeStopped) {
  for (float scale : {1.0f, 0.0f}) {
    SCOPED_TRACE(scale);
    // Both passes of the loop share one fixture, so the count must go back to zero.
    fired = 0;
    engine.SetTimeScale(scale);
    UniTimer timer = UniTimer::Periodic(milliseconds(1000), [this] { ++fired; });
    timer.Start();
    // Five frames of 0.5 s make 2.5 s, which passes the marks at 1 s and 2 s. A scale of 0 gives
    // the same count, since the timer ignores the time scale.
    Frames(5, 0.5f);
    EXPECT_EQ(fired, 2);
    timer.Dispose();
    EXPECT_FALSE(timer.IsActive());
    Frames(10, 0.5f);
    EXPECT_EQ(fired, 2);
  }
}

TEST_F(UniTimerTest, StartingTwiceWarnsOnceAndRunsOneSchedule) {
  UniTimer timer = UniTimer::Periodic(milliseconds(100), [this] { ++fired; });
  timer.Start();
  timer.Start();
  EXPECT_EQ(log.Count("Timer already started."), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Timer already started."));
  Frames(3, 0.1f);
  EXPECT_EQ(fired, 3);
}

TEST_F(UniTimerTest, DisposedBeforeFiringTheCallbackNeverRuns) {
  UniTimer timer = UniTimer::Delayed(milliseconds(200), [this] { ++fired; });
  timer.Start();
  Frames(1, 0.1f);
  timer.Dispose();
  EXPECT_TRUE(log.Contains("Timer cancelled (OperationCanceledException)!"));
  Frames(10, 0.1f);
  EXPECT_EQ(fired, 0);
  timer.Dispose();  // again: nothing
  timer.Start();
  EXPECT_TRUE(log.Contains("Timer disposed."));
  Frames(10, 0.1f);
  EXPECT_EQ(fired, 0);
}

TEST_F(UniTimerTest, ZeroFiresOnTheNextUpdate) {
  UniTimer timer = UniTimer::Delayed(milliseconds(0), [this] { ++fired; });
  timer.Start();
  // Start itself does not run the callback, even with no delay; a frame has to pass first.
  EXPECT_EQ(fired, 0);
  Frames(1, 0.016f);
  EXPECT_EQ(fired, 1);
}

TEST_F(UniTimerTest, DroppingOrReplacingTheTimerCancelsItsSchedule) {
  {
    UniTimer dropped = UniTimer::Delayed(milliseconds(100), [this] { ++fired; });
    dropped.Start();
  }
  UniTimer retry = UniTimer::Delayed(milliseconds(100), [this] { fired += 10; });
  retry.Start();
  // Assigning over a started timer cancels its schedule. The amounts 1, 10 and 100 show in the sum
  // which callbacks ran: after 500 ms exactly 100 means only the replacement did.
  retry = UniTimer::Delayed(milliseconds(300), [this] { fired += 100; });
  retry.Start();
  Frames(5, 0.1f);
  EXPECT_EQ(fired, 100);
}

TEST_F(UniTimerTest, ACallbackMayDisposeItsOwnTimer) {
  UniTimer timer;
  // The callback refers to the timer variable itself, so that variable has to exist before the
  // periodic timer is assigned to it.
  timer = UniTimer::Periodic(milliseconds(100), [this, &timer] {
    ++fired;
    timer = UniTimer();  // the service replaces its timer from inside the callback
  });
  timer.Start();
  Frames(5, 0.1f);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(timer.IsActive());
}

TEST_F(UniTimerTest, AFailingCallbackEndsThePeriodicSchedule) {
  UniTimer timer = UniTimer::Periodic(milliseconds(100), [this] {
    ++fired;
    throw std::runtime_error("callback broke");
  });
  timer.Start();
  Frames(5, 0.1f);
  // Five periods pass but only the first runs. The exception ends up in the error log and does not
  // escape from the frame loop.
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "callback broke"));
}

TEST_F(UniTimerTest, StartAndDisposeFromAnotherThreadRunOnTheMainLoop) {
  UniTimer timer = UniTimer::Delayed(milliseconds(100), [this] {
    EXPECT_TRUE(engine.IsMainThread());
    ++fired;
  });
  std::thread([&] { timer.Start(); }).join();
  // The timer already counts as active once Start has returned on the other thread, before any
  // frame has run.
  EXPECT_TRUE(timer.IsActive());
  Frames(3, 0.1f);
  EXPECT_EQ(fired, 1);

  UniTimer other = UniTimer::Delayed(milliseconds(300), [this] { ++fired; });
  other.Start();
  Frames(1, 0.1f);
  std::thread([&] { other.Dispose(); }).join();
  // Disposed at about 100 ms of 300, the second timer stays silent to the end; the 1 is left from
  // the first timer.
  Frames(5, 0.1f);
  EXPECT_EQ(fired, 1);
}

}  // namespace
}  // namespace mavo::sdk::framework
