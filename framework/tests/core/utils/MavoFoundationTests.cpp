// [MavoFoundation] guarded execution: failures are reported and never escape.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "framework/core/utils/MavoFoundation.h"
#include "framework/core/utils/TaskExtensions.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

// Three coroutines wait one frame and then throw or return a value, so the guards in
// MavoFoundation and TaskExtensions meet failures that arrive late as well as ones thrown in the
// call itself. The asynchronous tests start a task, run two frames of the fixture's engine and
// then read the task, the handler's record and the captured log. Handlers hold test locals by
// reference, so the frames have to run before those locals go out of scope.
engine::Task<void> FailAfterAFrame(std::string message) {
  co_await engine::NextFrame();
  throw std::runtime_error(message);
}

engine::Task<int> ValueAfterAFrame(int value) {
  co_await engine::NextFrame();
  co_return value;
}

engine::Task<int> FailingValue() {
  co_await engine::NextFrame();
  throw std::runtime_error("no value");
}

class MavoFoundationTest : public FrameworkTest {
 protected:
  engine::LogCapture log;
};

TEST_F(MavoFoundationTest, SafeRunHandsTheFailureOnThenWarns) {
  std::string handled;
  MavoFoundation::SafeRun([] { throw std::runtime_error("boom"); },
                          [&](std::exception_ptr error) { handled = MavoFoundation::MessageOf(error); });
  EXPECT_EQ(handled, "boom");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[SafeRun] Error: boom"));

  // An int is no std::exception and carries no text, hence "unknown exception". The handler throws
  // as well, and the test gets past this line only if that second exception stays inside SafeRun.
  MavoFoundation::SafeRun([] { throw 7; }, [](std::exception_ptr) { throw std::logic_error("handler broke"); });
  EXPECT_TRUE(log.Contains("[SafeRun] Error: unknown exception"));

  bool ran = false;
  MavoFoundation::SafeRun([&] { ran = true; });
  EXPECT_TRUE(ran);
  // One line for each of the two failed actions; neither the successful run nor the handler's own
  // exception adds another.
  EXPECT_EQ(log.Count("[SafeRun]"), 2);
}

TEST_F(MavoFoundationTest, SafeInvokeAnswersTheFallbackOnFailure) {
  EXPECT_EQ(MavoFoundation::SafeInvoke([] { return 4; }, -1), 4);
  EXPECT_EQ(MavoFoundation::SafeInvoke([]() -> int { throw std::runtime_error("bad parse"); }, -1), -1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[SafeInvoke] Error: bad parse"));
}

TEST_F(MavoFoundationTest, SafeAsyncCompletesNormallyAfterAFailure) {
  auto task = MavoFoundation::SafeAsync([] { return FailAfterAFrame("late failure"); });
  EXPECT_FALSE(task.IsCompleted());
  engine.RunFrames(2, 0.016f);
  ASSERT_TRUE(task.IsSucceeded());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[SafeAsync] Error: late failure"));
}

TEST_F(MavoFoundationTest, FireAndForgetSafeAsyncTellsTheHandlerAndStandardOutput) {
  std::ostringstream captured;
  // The old buffer is kept because it has to go back before captured is destroyed, or std::cout
  // would write into a dead stream.
  auto* previous = std::cout.rdbuf(captured.rdbuf());
  std::string handled;
  // The returned task is not kept, so the handler and the printed line are the only signs that the
  // work ended.
  MavoFoundation::SafeAsync([] { return FailAfterAFrame("gone"); },
                            [&](std::exception_ptr error) { handled = MavoFoundation::MessageOf(error); });
  engine.RunFrames(2, 0.016f);
  std::cout.rdbuf(previous);
  EXPECT_EQ(handled, "gone");
  EXPECT_NE(captured.str().find("[SafeAsync] Error: gone"), std::string::npos);
  EXPECT_FALSE(log.Contains("[SafeAsync]"));  // not the framework log
}

TEST_F(MavoFoundationTest, CatchErrorTurnsAFailureIntoTheHandlersAnswer) {
  std::string handled;
  auto plain = TaskExtensions::CatchError(FailAfterAFrame("x"), [&](std::exception_ptr e) {
    handled = MavoFoundation::MessageOf(e);
  });
  // The handler's answer becomes the task's result, 42; the task below succeeds, so its 5 passes
  // through and its handler is not used.
  auto recovered = TaskExtensions::CatchError<int>(FailingValue(), [](std::exception_ptr) { return 42; });
  auto passed = TaskExtensions::CatchError<int>(ValueAfterAFrame(5), [](std::exception_ptr) { return 42; });
  engine.RunFrames(2, 0.016f);
  EXPECT_TRUE(plain.IsSucceeded());
  EXPECT_EQ(handled, "x");
  EXPECT_EQ(recovered.Result(), 42);
  EXPECT_EQ(passed.Result(), 5);
}

TEST_F(MavoFoundationTest, SwitchToMainThreadIfNeededContinuesOnTheMainThread) {
  bool onMain = false;
  bool done = false;
  // A coroutine lambda reaches its captures through the closure object, so body must stay alive
  // until its task is done.
  auto body = [&]() -> engine::Task<void> {
    co_await engine::RunOnWorker([] { return 0; });
    co_await TaskExtensions::SwitchToMainThreadIfNeeded();
    onMain = engine.IsMainThread();
    done = true;
  };
  auto task = body();
  // The worker's job is finished first, so the two frames suffice however slow the worker thread
  // is.
  engine.DrainWorkers();
  engine.RunFrames(2, 0.016f);
  EXPECT_TRUE(done);
  EXPECT_TRUE(onMain);

  bool immediate = false;
  auto atOnce = [&]() -> engine::Task<void> {
    co_await TaskExtensions::SwitchToMainThreadIfNeeded();
    immediate = true;
  };
  auto second = atOnce();
  EXPECT_TRUE(immediate);  // already on the main thread: no frame passes
}

}  // namespace
}  // namespace mavo::sdk::framework
