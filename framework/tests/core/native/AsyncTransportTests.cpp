// [AsyncTransport] the framework's named queue thread: order off the main thread, a failing task
// that does not stop the next, a restart after a stop, and disposal.
#include "framework/core/native/AsyncTransport.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/CurrentThread.h"
#include "engine/core/Log.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

class AsyncTransportTest : public FrameworkTest {
 protected:
  // Waits until every task dispatched before has run.
  static void Drain(AsyncTransport& transport) {
    std::promise<void> done;
    ASSERT_TRUE(transport.Dispatch([&] { done.set_value(); }));
    done.get_future().wait();
  }
  engine::LogCapture log;
};

TEST_F(AsyncTransportTest, TasksRunInOrderOnTheNamedThreadAndAFailingOneIsLoggedAndPassed) {
  AsyncTransport transport("MavoAsync");
  std::vector<int> ran;  // touched by the transport's thread only, read after Drain
  bool named = true;
  const auto main = std::this_thread::get_id();
  bool offMain = true;
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(transport.Dispatch([&, i] {
      if (i == 10) throw std::runtime_error("task ten broke");
      ran.push_back(i);
      named = named && engine::CurrentThread::Name() == "MavoAsync";
      offMain = offMain && std::this_thread::get_id() != main;
    }));
  }
  Drain(transport);
  ASSERT_EQ(ran.size(), 49u);
  for (std::size_t k = 1; k < ran.size(); ++k) EXPECT_LT(ran[k - 1], ran[k]);
  EXPECT_TRUE(named);
  EXPECT_TRUE(offMain);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "task ten broke"));
}

TEST_F(AsyncTransportTest, AStoppedTransportRestartsOnTheNextDispatchAndADisposedOneRefuses) {
  AsyncTransport transport("MavoAsync");
  Drain(transport);
  transport.Stop();
  EXPECT_FALSE(transport.IsRunning());
  Drain(transport);
  EXPECT_TRUE(transport.IsRunning());
  transport.Dispose();
  bool ran = false;
  EXPECT_FALSE(transport.Dispatch([&] { ran = true; }));
  EXPECT_FALSE(transport.Dispatch({})) << "an empty task is refused too";
  EXPECT_FALSE(ran);
  EXPECT_TRUE(log.Contains("MavoAsync is disposed"));
}

}  // namespace
}  // namespace mavo::sdk::framework
