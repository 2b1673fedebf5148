// [NativeTransport] the gate's single-thread looper: order, failures, restart after its thread
// ended, disposal, and the lines it writes.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/CurrentThread.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/native/NativeTransport.h"
#include "framework/tests/core/native/NativeTestSupport.h"
#include "platform/native/JavaVm.h"

namespace mavo::varozu::platform::native {
namespace {

using testing::KitLog;

// KitLog keeps levels as plain integers and Has compares them exactly, so these must equal the
// numbers the logger hands to its delegates.
constexpr int32_t kDebug = 1, kInfo = 2, kWarning = 3;

// Each test makes its transport as a local, so the transport is gone before the fixture's log
// recorder is.
class NativeTransportTest : public testing::NativeCallTest {
 protected:

  // Dispatches a task and waits until the looper has run it.
  static void RunAndWait(NativeTransport& transport, std::function<void()> task) {
    // The dispatched lambda refers to this promise and to the task by reference; the wait below
    // keeps both alive until the looper has used them. A task that throws would skip set_value and
    // leave the wait blocked for good, so callers pass only tasks that return.
    std::promise<void> done;
    ASSERT_TRUE(transport.Dispatch([&] {
      task();
      done.set_value();
    }));
    done.get_future().wait();
  }

  KitLog log;
};

TEST_F(NativeTransportTest, TasksFromSeveralThreadsRunOneAtATimeInQueueOrderOnTheNamedAttachedThread) {
  NativeTransport transport("AndroidNativeGate", 300000, 1000);
  std::mutex mutex;
  std::vector<std::pair<int, int>> ran;  // (sender, sequence) in the order run
  // fetch_add returns the count before the addition, so anything but 0 means that another task is
  // still between its add and its sub.
  std::atomic<int> running{0};
  bool overlapped = false, attached = true, named = true;
  constexpr int kSenders = 4, kEach = 200;
  std::vector<std::thread> senders;
  for (int sender = 0; sender < kSenders; ++sender) {
    senders.emplace_back([&, sender] {
      for (int i = 0; i < kEach; ++i) {
        // The sender and the sequence number are copied, because the task may run after the loop
        // has moved on. The assertion returns from this sender's lambda only; the size check below
        // then catches the missing tasks.
        ASSERT_TRUE(transport.Dispatch([&, sender, i] {
          if (running.fetch_add(1) != 0) overlapped = true;
          attached = attached && ::platform::native::JavaVm::IsCurrentThreadAttached();
          named = named && engine::CurrentThread::Name() == "AndroidNativeGate";
          {
            std::lock_guard lock(mutex);
            ran.emplace_back(sender, i);
          }
          running.fetch_sub(1);
        }));
      }
    });
  }
  for (auto& sender : senders) sender.join();
  // This task is queued after all senders have joined, so in queue order it runs last. Its return
  // means the 800 earlier tasks are done and their results can be read without the lock.
  RunAndWait(transport, [] {});

  ASSERT_EQ(ran.size(), static_cast<std::size_t>(kSenders * kEach));
  EXPECT_FALSE(overlapped);
  EXPECT_TRUE(attached);
  EXPECT_TRUE(named);
  // Holds the next sequence number expected from each sender. Senders may interleave freely, so
  // (0,0), (1,0), (0,1) passes, while (0,1) before (0,0) fails.
  std::vector<int> next(kSenders, 0);
  for (const auto& [sender, i] : ran) EXPECT_EQ(i, next[sender]++) << "sender " << sender << " out of order";
  const auto started = log.Starting("AndroidNativeGate Thread STARTED. [");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_TRUE(started[0].text.ends_with("] AndroidNativeGate")) << started[0].text;
  EXPECT_TRUE(log.Has(kDebug, "", "AndroidNativeGate thread started/restarted"));
}

TEST_F(NativeTransportTest, ATaskThatThrowsIsLoggedAndTheNextTaskRunsOnTheSameThread) {
  NativeTransport transport("T", 300000, 1000);
  std::thread::id first, second;
  ASSERT_TRUE(transport.Dispatch([&] {
    first = std::this_thread::get_id();
    throw std::runtime_error("boom");
  }));
  // That this task completes at all shows that the looper outlived the exception, and its wait
  // makes the value of first readable here.
  RunAndWait(transport, [&] { second = std::this_thread::get_id(); });
  EXPECT_EQ(first, second);
  EXPECT_TRUE(log.Has(kWarning, "", "Task execution exception: boom"));
  EXPECT_TRUE(transport.IsRunning());
}

TEST_F(NativeTransportTest, AnEndedLooperIsRestartedByTheNextDispatchAndServesIt) {
  NativeTransport transport("AndroidNativeGate", 300000, 1000);
  int before = 0, after = 0;
  RunAndWait(transport, [&] { before = engine::CurrentThread::Id(); });

  // Called from outside the looper, this returns only once the thread has ended: the ending lines
  // are checked right after it with no further wait.
  transport.StopInternal();
  EXPECT_FALSE(transport.IsRunning());
  EXPECT_TRUE(log.Has(kDebug, "", "Stopping AndroidNativeGate..."));
  EXPECT_TRUE(log.Has(kWarning, "", "AndroidNativeGate cancelled"));
  EXPECT_TRUE(log.Has(kInfo, "", "AndroidNativeGate thread ending"));

  RunAndWait(transport, [&] { after = engine::CurrentThread::Id(); });
  EXPECT_TRUE(log.Has(kDebug, "", "AndroidNativeGate not running, attempting to restart..."));
  // One line comes from the first start and one from the restart that the dispatch above set off.
  EXPECT_EQ(log.Count("AndroidNativeGate thread started/restarted"), 2);
  EXPECT_NE(before, after) << "a new thread";
  EXPECT_TRUE(transport.IsRunning());

  transport.StartLooper();
  EXPECT_TRUE(log.Has(kDebug, "", "AndroidNativeGate already running"));
}

TEST_F(NativeTransportTest, AfterDisposeDispatchIsRefusedAndTheLooperCannotStart) {
  NativeTransport transport("AndroidNativeGate", 300000, 1000);
  RunAndWait(transport, [] {});
  transport.Dispose();
  EXPECT_TRUE(log.Has(kDebug, "", "AndroidNativeGate disposed"));
  EXPECT_FALSE(transport.IsRunning());

  bool ran = false;
  EXPECT_FALSE(transport.Dispatch([&] { ran = true; }, -1));
  EXPECT_TRUE(log.Has(kWarning, "", "AndroidNativeGate is disposed"));
  transport.StartLooper();
  EXPECT_TRUE(log.Has(kWarning, "", "AndroidNativeGate is disposed, cannot start"));
  transport.Dispose();  // again: nothing
  EXPECT_EQ(log.Count("AndroidNativeGate disposed"), 1);
  EXPECT_FALSE(ran);

  // A disposed transport refuses whatever it is given, so the null action needs a live one to be
  // refused for its own sake.
  NativeTransport other("Other", 300000, 1000);
  EXPECT_FALSE(other.Dispatch(nullptr));
  EXPECT_TRUE(log.Has(kWarning, "", "Action is null"));
}

TEST_F(NativeTransportTest, TasksStillQueuedWhenTheLooperStopsRunOnTheRestartedThread) {
  NativeTransport transport("T", 300000, 1000);
  std::promise<void> queued, stopped;
  // The first task holds the looper on this future, so tasks 1 and 2 cannot start before both are
  // queued.
  std::shared_future<void> bothQueued = queued.get_future().share();
  std::vector<int> ran;
  // The running task stops its own looper once two more tasks wait behind it.
  ASSERT_TRUE(transport.Dispatch([&] {
    bothQueued.wait();
    transport.StopInternal();
    stopped.set_value();
  }));
  ASSERT_TRUE(transport.Dispatch([&] { ran.push_back(1); }));
  ASSERT_TRUE(transport.Dispatch([&] { ran.push_back(2); }));
  queued.set_value();
  // Waits until StopInternal has returned inside the task; called on the looper's own thread, it
  // must not wait for that thread to end.
  stopped.get_future().wait();
  EXPECT_FALSE(transport.IsRunning());
  EXPECT_EQ(transport.PendingTaskCount(), 2) << "a stopped looper leaves its queue as it is";

  // The dispatch restarts the looper and puts its task behind the two left over, which gives 1, 2,
  // 3.
  RunAndWait(transport, [&] { ran.push_back(3); });
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace mavo::varozu::platform::native
