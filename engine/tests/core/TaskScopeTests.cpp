// [TaskScope] a service's tasks complete on the main thread, and its reset cancels those pending.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/TaskScope.h"

namespace engine {
namespace {

// Delivery has two steps: DrainWorkers lets the work finish on its worker, and FlushMainQueue then
// completes the caller's task on this thread.
TEST(TaskScope, WorkRunsOnAWorkerAndItsOutcomeArrivesOnTheMainThread) {
  Engine engine;
  TaskScope scope;
  std::atomic<bool> onWorker{false};
  Task<int> answer = scope.Run([&] {
    onWorker = !engine.IsMainThread();
    return 42;
  });
  // An exception thrown on the worker must fault the task rather than escape there.
  Task<void> failed = scope.Run([] { throw std::runtime_error("no store"); });
  EXPECT_FALSE(answer.IsCompleted()) << "never inside the call, however fast the worker";
  engine.DrainWorkers();
  EXPECT_TRUE(onWorker);
  EXPECT_FALSE(answer.IsCompleted()) << "delivered through the main-thread queue";
  engine.FlushMainQueue();
  ASSERT_TRUE(answer.IsSucceeded());
  EXPECT_EQ(answer.Result(), 42);
  EXPECT_TRUE(failed.IsFaulted());
}

TEST(TaskScope, AResetCancelsWhatIsPendingAndDropsItsContinuations) {
  Engine engine;
  TaskScope scope;
  TaskCompletionSource<std::string> elsewhere;
  // A task of the scope's own that follows the outer one, so a reset can cancel it while the
  // source is still open.
  Task<std::string> delivered = scope.Deliver(elsewhere.GetTask());
  int continued = 0;
  scope.OnCompleted(elsewhere.GetTask(), [&](const Task<std::string>&) { ++continued; });
  // Cancels at once, with no frame or queue flush needed.
  scope.Reset();
  EXPECT_TRUE(delivered.IsCanceled());
  elsewhere.TrySetResult("late");  // an answer after the reset reaches nobody
  // Gives a late delivery every chance to run, so the unchanged count shows that the continuation
  // was dropped and not merely delayed.
  engine.Settle();
  EXPECT_TRUE(delivered.IsCanceled());
  EXPECT_EQ(continued, 0);

  // The next generation works as before.
  TaskCompletionSource<std::string> next;
  Task<std::string> fresh = scope.Deliver(next.GetTask());
  // Adds 1 only for a success, so the final count of 1 also shows that the callback dropped by the
  // reset never ran.
  scope.OnCompleted(next.GetTask(), [&](const Task<std::string>& task) { continued += task.IsSucceeded(); });
  next.TrySetResult("ok");
  engine.Settle();
  EXPECT_EQ(fresh.Result(), "ok");
  EXPECT_EQ(continued, 1);
}

}  // namespace
}  // namespace engine
