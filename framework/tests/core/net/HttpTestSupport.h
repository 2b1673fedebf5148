#pragma once
// What the HTTP and backend tests share: an engine in lockstep (a frame waits for the loopback
// transfers it started), a task run to its end on it, and the log lines of a tag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "framework/core/log/Log.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework::testing {

class HttpTest : public FrameworkTest {
 protected:
  HttpTest() { engine.SetLockstep(true); }
  // What is still in flight (a stored header read, a sign-in) ends while the fixture's clients and
  // servers still exist, before the services are reset.
  void TearDown() override {
    engine.Settle();
    FrameworkTest::TearDown();
  }

  // Steps frames until the task ended (a bounded number: lockstep frames wait for the transfers).
  template <class T>
  const engine::Task<T>& Run(const engine::Task<T>& task) {
    for (int frame = 0; frame < 600 && !task.IsCompleted(); ++frame) engine.Step(1.0f / 60);
    EXPECT_TRUE(task.IsCompleted()) << "the task did not end";
    return task;
  }
  // The failure's message ("" when the task did not fail).
  template <class T>
  static std::string FailureOf(const engine::Task<T>& task) {
    if (!task.IsFaulted()) return {};
    try {
      task.Result();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "?";
  }
  static std::vector<std::string> Lines(std::string_view tag) {
    std::vector<std::string> lines;
    for (const auto& record : Log::DumpRecords(tag)) lines.push_back(record.Message());
    return lines;
  }
  static std::string AllLines() {
    std::string text;
    for (const auto& record : Log::DumpRecords()) text += record.Message() + "\n";
    return text;
  }
};

}  // namespace mavo::sdk::framework::testing
