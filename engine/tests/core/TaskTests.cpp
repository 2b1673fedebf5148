/*
 * Checks how coroutine tasks start, wait, resume, fail and get dropped, along with the timers and
 * the main-thread queue they lean on. A task runs at once up to its first unfinished await.
 * Completing a source on the main thread resumes the awaiter inside that call, while a completion
 * on a worker is held for the main thread's next frame. Delays and conditions move on only when a
 * test calls Step or RunFrames. Stopping the engine releases coroutines that are still waiting.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Timers.h"

using namespace engine;

namespace {

// Takes the tasks by value so that the coroutine's frame keeps them while it is suspended. It
// awaits them in turn, so a failure of a surfaces before b is looked at.
Task<int> AddLater(Task<int> a, Task<int> b) {
  int x = co_await a;
  int y = co_await b;
  co_return x + y;
}

// Placed as a local in a coroutine, it shows when the suspended frame is destroyed. The bool it
// refers to must outlive that frame.
struct Flag {
  explicit Flag(bool& destroyed) : destroyed(destroyed) {}
  ~Flag() { destroyed = true; }
  bool& destroyed;
};

}  // namespace

TEST(Task, StartsEagerlyAndCompletesWhenItsAwaitedTasksDo) {
  Engine engine;
  TaskCompletionSource<int> a, b;
  Task<int> sum = AddLater(a.GetTask(), b.GetTask());
  EXPECT_FALSE(sum.IsCompleted());
  // Resumes AddLater, which goes straight on to wait for b.
  a.TrySetResult(2);
  EXPECT_FALSE(sum.IsCompleted());
  b.TrySetResult(3);
  // No Step was needed: the second result ran the coroutine to its end inside TrySetResult.
  ASSERT_TRUE(sum.IsSucceeded());
  EXPECT_EQ(sum.Result(), 5);
}

// Each later attempt returns false and leaves the first result of 1 in place, whichever kind of
// outcome it brings.
TEST(Task, FirstCompletionWinsAndLaterOnesAreIgnored) {
  Engine engine;
  TaskCompletionSource<int> source;
  EXPECT_TRUE(source.TrySetResult(1));
  EXPECT_FALSE(source.TrySetResult(2));
  EXPECT_FALSE(source.TrySetException(std::make_exception_ptr(std::runtime_error("late"))));
  EXPECT_FALSE(source.TrySetCanceled());
  EXPECT_EQ(source.GetTask().Result(), 1);
}

TEST(Task, FailureAndCancellationReachTheAwaiter) {
  Engine engine;
  // Turns each outcome into a string, so that the test sees which exception co_await threw.
  auto run = [](Task<int> inner) -> Task<std::string> {
    try {
      co_await inner;
      co_return "ok";
    } catch (const OperationCanceledException&) {
      co_return "canceled";
    } catch (const std::runtime_error& e) {
      co_return e.what();
    }
  };
  TaskCompletionSource<int> failing, canceled;
  auto first = run(failing.GetTask());
  auto second = run(canceled.GetTask());
  failing.TrySetException(std::make_exception_ptr(std::runtime_error("boom")));
  canceled.TrySetCanceled();
  EXPECT_EQ(first.Result(), "boom");
  EXPECT_EQ(second.Result(), "canceled");
  EXPECT_TRUE(canceled.GetTask().IsCanceled());
}

TEST(Task, CompletedOnAWorkerResumesOnTheMainThreadInTheNextFrame) {
  Engine engine;
  const auto mainId = std::this_thread::get_id();
  std::thread::id resumedOn;
  int64_t resumedFrame = -1;
  std::promise<void> release;
  // A shared_future can be copied into the lambda, which a plain future cannot.
  std::shared_future<void> released = release.get_future().share();
  auto body = [&]() -> Task<void> {
    int value = co_await RunOnWorker([released] {
      released.wait();  // finish only once the caller is suspended
      return 7;
    });
    EXPECT_EQ(value, 7);
    resumedOn = std::this_thread::get_id();
    resumedFrame = engine.Time().frameCount;
  };
  // Moves the engine to frame 1 before the coroutine starts, so resuming in the next frame shows
  // as 2.
  engine.Step(0.1f);
  Task<void> task = body();
  release.set_value();
  engine.DrainWorkers();  // the worker has completed the task; the continuation waits for the main thread
  EXPECT_FALSE(task.IsCompleted());
  engine.Step(0.1f);
  EXPECT_TRUE(task.IsSucceeded());
  EXPECT_EQ(resumedOn, mainId);
  EXPECT_EQ(resumedFrame, 2);
}

// Starting at 0.3 tells time since the wait began from time since the engine started: after 7
// frames the clock reads 2.05, but only 1.75 s have been waited.
TEST(Task, TwoSecondDelayEndsOnTheFirstFrameAtWhichTwoSecondsHavePassed) {
  Engine engine;
  engine.Step(0.3f);  // the wait starts at game time 0.3
  bool done = false;
  auto waiterBody = [&]() -> Task<void> {
    co_await Delay(2.0);
    done = true;
  };
  auto waiter = waiterBody();
  int frames = 0;
  // The cap ends the test with a failed count if the delay never finishes.
  while (!done && frames < 100) {
    engine.Step(0.25f);
    ++frames;
  }
  EXPECT_EQ(frames, 8);  // 0.3 + 8 * 0.25 = 2.3: the first frame with 2 s elapsed
  EXPECT_NEAR(engine.Time().time, 2.3, 1e-6);
}

// With game time stopped, only unscaled time can end the wait: four frames give 0.4 s, and the
// fifth reaches 0.5.
TEST(Task, DelayOnUnscaledTimeIgnoresTimeScale) {
  Engine engine;
  engine.SetTimeScale(0);
  bool done = false;
  auto waiterBody = [&]() -> Task<void> {
    co_await DelayMs(500);
    done = true;
  };
  auto waiter = waiterBody();
  engine.RunFrames(4, 0.1f);
  EXPECT_FALSE(done);
  engine.Step(0.1f);
  EXPECT_TRUE(done);
}

TEST(Task, ZeroDelayAndNextFrameLastExactlyOneFrame) {
  Engine engine;
  int resumed = 0;
  auto aBody = [&]() -> Task<void> {
    co_await Delay(0);
    ++resumed;
  };
  auto a = aBody();
  auto bBody = [&]() -> Task<void> {
    co_await NextFrame();
    ++resumed;
  };
  auto b = bBody();
  // Even a delay of 0 suspends, so neither coroutine has gone on before a frame runs.
  EXPECT_EQ(resumed, 0);
  engine.Step(0.016f);
  EXPECT_EQ(resumed, 2);
}

TEST(Task, CancelingADelayResumesAtOnceWithCancellation) {
  Engine engine;
  CancellationTokenSource cts;
  std::string outcome = "pending";
  auto waiterBody = [&]() -> Task<void> {
    try {
      co_await Delay(10, cts.Token());
      outcome = "elapsed";
    } catch (const OperationCanceledException&) {
      outcome = "canceled";
    }
  };
  auto waiter = waiterBody();
  engine.Step(1);
  // Resumes the coroutine inside this call, where co_await throws the cancellation. No Step comes
  // between this and the check.
  cts.Cancel();
  EXPECT_EQ(outcome, "canceled");
  EXPECT_EQ(engine.GetScheduler().PendingWaits(), 0u);
  // Runs well past the original 10 s, to show that the canceled wait does not fire later.
  engine.RunFrames(20, 1);
  EXPECT_EQ(outcome, "canceled");
}

TEST(Task, WaitUntilResumesOnTheFrameTheConditionHolds) {
  Engine engine;
  int counter = 0;
  bool done = false;
  auto waiterBody = [&]() -> Task<void> {
    co_await WaitUntilAsync([&] { return counter >= 3; });
    done = true;
  };
  auto waiter = waiterBody();
  for (int i = 0; i < 2; ++i) {
    ++counter;
    engine.Step(0.1f);
  }
  EXPECT_FALSE(done);
  // The counter reached 2 in the loop, so this third step is the first frame that finds the
  // condition true.
  ++counter;
  engine.Step(0.1f);
  EXPECT_TRUE(done);
}

// The result tells whether all tasks finished before the limit, not whether they succeeded.
TEST(Task, WhenAllWithTimeOut) {
  Engine engine;
  TaskCompletionSource<void> fast, slow;
  Task<bool> all = WhenAll(std::vector<Task<void>>{fast.GetTask(), slow.GetTask()}, 2.0);
  fast.TrySetResult();
  // 1.5 s have passed and slow is still open; the next half second reaches the limit of 2.
  engine.RunFrames(3, 0.5f);
  EXPECT_FALSE(all.IsCompleted());
  engine.Step(0.5f);
  ASSERT_TRUE(all.IsCompleted());
  EXPECT_FALSE(all.Result());  // timed out

  TaskCompletionSource<void> x, y;
  Task<bool> both = WhenAll(std::vector<Task<void>>{x.GetTask(), y.GetTask()}, 2.0);
  x.TrySetResult();
  y.TrySetException(std::make_exception_ptr(std::runtime_error("failed, but done")));
  engine.Step(0.1f);
  ASSERT_TRUE(both.IsCompleted());
  // A faulted task counts as finished, and its exception is not thrown on from WhenAll.
  EXPECT_TRUE(both.Result());
}

TEST(Task, ForgetSendsFailuresToTheSinkOrTheLog) {
  Engine engine;
  LogCapture log;
  std::string seen;
  auto failing = []() -> Task<void> {
    // Suspends first, so that the failure comes during Step, after Forget has already let go of
    // the task.
    co_await NextFrame();
    throw std::runtime_error("lost");
  };
  // With a sink the exception goes to it; the call below has none, so its failure ends up in the
  // log.
  Forget(failing(), [&](std::exception_ptr e) { seen = DescribeException(e); });
  Forget(failing());
  engine.Step(0.1f);
  EXPECT_EQ(seen, "lost");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Unobserved task failure: lost"));
}

// Three ways a wait can be abandoned: its source is dropped, the engine stops, or the answer comes
// from another thread after the engine has stopped.
TEST(Task, AnAbandonedWaitDestroysTheSuspendedCoroutine) {
  bool destroyed = false;
  {
    Engine engine;
    auto source = std::make_unique<TaskCompletionSource<int>>();
    // The lambda captures nothing and takes what it needs as parameters. The closure is gone at
    // the end of this statement, while parameters live on in the suspended coroutine's frame.
    auto waiter = [](Task<int> inner, bool& flag) -> Task<void> {
      Flag local(flag);
      co_await inner;
    }(source->GetTask(), destroyed);
    EXPECT_FALSE(destroyed);
    source.reset();  // a source dropped without completing cancels its task, which releases the awaiter
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(waiter.IsCanceled());
  }

  destroyed = false;
  {
    Engine engine;
    auto waiter = [](bool& flag) -> Task<void> {
      Flag local(flag);
      co_await Delay(100);
    }(destroyed);
    // Only 1 of the 100 seconds passes, so the delay is still pending when the engine goes.
    engine.Step(1);
  }  // engine shutdown with the wait pending
  EXPECT_TRUE(destroyed);

  // Waiting on the main thread for work another thread finishes after the engine has stopped (a
  // database answer at exit): the coroutine is dropped there, never resumed on that thread.
  destroyed = false;
  bool resumed = false;
  // Declared outside the block so that it outlives the engine and can still be completed
  // afterwards.
  TaskCompletionSource<int> late;
  {
    Engine engine;
    auto waiter = [](Task<int> inner, bool& flag, bool& resumedFlag) -> Task<void> {
      Flag local(flag);
      co_await inner;
      resumedFlag = true;
    }(late.GetTask(), destroyed, resumed);
    engine.Step(0.1f);
  }
  // Joined at once, so whatever the completion does on that thread is over before the flags are
  // read.
  std::thread([&] { late.TrySetResult(1); }).join();
  EXPECT_FALSE(resumed);
  EXPECT_TRUE(destroyed);
}

// The ticket makes the stopping engine wait for the answer, which leaves it time to resume the
// waiter on this thread instead of dropping it.
TEST(Task, AnAnswerStillInFlightWhenTheEngineStopsResumesItsWaiterOnTheMainThreadFirst) {
  TaskCompletionSource<int> answer;
  std::atomic<bool> stopping{false};
  std::thread::id resumedOn;
  std::thread answerer;
  {
    Engine engine;
    auto waiter = [](Task<int> inner, std::thread::id& on) -> Task<void> {
      co_await inner;
      on = std::this_thread::get_id();
    }(answer.GetTask(), resumedOn);
    // A database answer that arrives only once the engine has begun to stop.
    answerer = std::thread([&answer, &stopping, ticket = engine.Awaited().Begin("answer")]() mutable {
      // Blocks for as long as the flag is false, so the answer cannot come before shutdown has
      // begun.
      stopping.wait(false);
      // The result must be set before the ticket ends; the other way round, the engine could
      // finish stopping with no answer yet.
      answer.TrySetResult(1);
      ticket.End();
    });
    // No Step follows, so this action runs only when the engine's destructor empties the queue,
    // and that is what lets the answerer go on.
    engine.PostToMain([&stopping] {
      stopping = true;
      stopping.notify_one();
    });
  }
  answerer.join();
  // Would still be an empty id if the coroutine had been dropped without resuming.
  EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

TEST(Timers, OneShotAndRepeatingTimersOnTheFrameClock) {
  Engine engine;
  int once = 0, every = 0;
  engine.GetTimers().After(0.5, [&] { ++once; });
  TimerHandle repeat = engine.GetTimers().Every(1.0, [&] { ++every; });
  // In 2.5 s the one-shot fires at 0.5 and the repeating timer at 1.0 and 2.0.
  engine.RunFrames(25, 0.1f);  // 2.5 s
  EXPECT_EQ(once, 1);
  EXPECT_EQ(every, 2);
  engine.GetTimers().Cancel(repeat);
  // Two more seconds would bring further repeats if the cancel had not taken hold.
  engine.RunFrames(20, 0.1f);
  EXPECT_EQ(every, 2);
  EXPECT_FALSE(engine.GetTimers().IsActive(repeat));
}

TEST(MainThreadQueue, ActionsFromWorkersRunInOrderAndAFailureDoesNotStopTheRest) {
  Engine engine;
  LogCapture log;
  std::vector<int> order;
  std::thread worker([&] {
    engine.PostToMain([&] { order.push_back(1); });
    engine.PostToMain([] { throw std::runtime_error("bad action"); });
    engine.PostToMain([&] { order.push_back(3); });
  });
  // Joining first puts the worker's three actions in the queue ahead of the one posted below.
  worker.join();
  engine.PostToMain([&] {
    order.push_back(4);
    engine.PostToMain([&] { order.push_back(5); });  // posted while draining: next frame
  });
  engine.Step(0.1f);
  // The throwing action leaves no entry but does not keep 3 and 4 from running, and 5 is held back
  // for the next frame.
  EXPECT_EQ(order, (std::vector<int>{1, 3, 4}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "bad action"));
  engine.Step(0.1f);
  EXPECT_EQ(order.back(), 5);
}
