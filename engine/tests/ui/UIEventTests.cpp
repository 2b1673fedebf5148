/*
 * Checks that an event calls its listeners in the order they were added, honours removals made
 * during a call, and carries on after a listener throws.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/tests/ui/WidgetFixture.h"
#include "engine/ui/UIEvent.h"

using namespace engine;
using namespace engine::ui_test;

TEST(WidgetUIEvent, ListenersRunInOrderAndRemovalTakesEffectAtOnce) {
  UIEvent<int> event;
  std::vector<std::string> calls;
  // Captured by reference, so the first listener sees the id that is assigned only after it has
  // been added.
  int second = 0;
  event.AddListener([&](int v) {
    calls.push_back("a" + std::to_string(v));
    event.RemoveListener(second);  // removed before it is reached: it must not run
  });
  second = event.AddListener([&](int v) { calls.push_back("b" + std::to_string(v)); });
  int third = event.AddListener([&](int v) { calls.push_back("c" + std::to_string(v)); });
  // The exception is caught and logged as an error, and the listener after it still runs.
  event.AddListener([](int) { throw std::runtime_error("boom"); });
  event.AddListener([&](int v) { calls.push_back("e" + std::to_string(v)); });
  LogCapture log;
  event.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "c1", "e1"}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
  EXPECT_TRUE(event.RemoveListener(third));
  EXPECT_FALSE(event.RemoveListener(third));
  UIEvent<int> copy = event;  // a copy starts without listeners
  EXPECT_EQ(copy.ListenerCount(), 0);
  event.RemoveAllListeners();
  EXPECT_EQ(event.ListenerCount(), 0);
}
