// [MainThreadExecutor] calls with values handed to the main thread's next update.
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "framework/core/runtime/MainThreadExecutor.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

FRAMEWORK_TEST(MainThreadExecutor, CallsWaitForTheNextUpdateWhereverTheyComeFrom) {
  std::string calls;
  MainThreadExecutor::RunOnMainThread([&](int v) { calls += "one:" + std::to_string(v) + ";"; }, 1);
  EXPECT_EQ(calls, "");  // not inside the call, even on the main thread
  std::thread([&] {
    MainThreadExecutor::RunOnMainThread(
        [&](std::string a, int b) {
          EXPECT_TRUE(engine.IsMainThread());
          calls += a + ":" + std::to_string(b) + ";";
        },
        std::string("two"), 2);
  }).join();
  MainThreadExecutor::RunOnMainThread(std::function<void(int)>(), 3);  // a missing callback does nothing
  engine.Step(0.016f);
  EXPECT_EQ(calls, "one:1;two:2;");
}

// Invoke blocks its thread until the main thread ran the function, and brings back its value or
// its failure; on the main thread it runs at once.
FRAMEWORK_TEST(MainThreadExecutor, InvokeWaitsForTheMainThreadAndBringsBackItsOutcome) {
  EXPECT_EQ(MainThreadExecutor::Invoke([] { return 7; }), 7);  // at once, no frame needed
  auto value = std::async(std::launch::async, [&] {
    return MainThreadExecutor::Invoke([&] { return engine.IsMainThread() ? std::string("main") : std::string("other"); });
  });
  auto failure = std::async(std::launch::async, [] {
    MainThreadExecutor::Invoke([]() -> void { throw std::runtime_error("body failed"); });
  });
  while (value.wait_for(std::chrono::seconds(0)) != std::future_status::ready ||
         failure.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
    engine.FlushMainQueue();
  EXPECT_EQ(value.get(), "main");
  EXPECT_THROW(failure.get(), std::runtime_error);
}

}  // namespace
}  // namespace mavo::sdk::framework
