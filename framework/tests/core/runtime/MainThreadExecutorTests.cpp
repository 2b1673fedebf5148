// [MainThreadExecutor] calls with values handed to the main thread's next update.
#include <gtest/gtest.h>

#include <functional>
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

}  // namespace
}  // namespace mavo::sdk::framework
