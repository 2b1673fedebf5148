// [FirebaseApp] the dependency check the framework waits for: Available unless told otherwise,
// after the latency on the frame clock, a scripted failure raised once, every check counted.
#include "platform/firebaseapp/FirebaseApp.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"

namespace platform::firebase {
namespace {

class FirebaseAppTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::ResetRegistry::ResetAll(); }
  void TearDown() override {
    engine.Settle();
    engine::ResetRegistry::ResetAll();
  }
  // The check's answer, or its error's text.
  struct Outcome {
    std::optional<DependencyStatus> status;
    std::string error;
    bool done = false;
  };
  // A coroutine of its own: its parameters live in its frame, as a lambda's captures would not.
  static engine::Task<void> Run(FirebaseApp* app, Outcome* outcome) {
    try {
      outcome->status = co_await app->CheckAndFixDependenciesAsync();
    } catch (const std::exception& e) {
      outcome->error = e.what();
    }
    outcome->done = true;
  }
  void Check(Outcome& outcome) { engine::Forget(Run(&app, &outcome)); }
  FirebaseApp& app = FirebaseApp::Instance();
  engine::Engine engine;
};

TEST_F(FirebaseAppTest, TheCheckAnswersTheSetStatusAfterItsLatencyAndFailsOnceWhenTold) {
  Outcome first;
  Check(first);
  ASSERT_TRUE(first.done) << "without a latency the answer is there at once";
  EXPECT_EQ(first.status, DependencyStatus::Available);

  app.SetDependencyStatus(DependencyStatus::UnavailableUpdating);
  app.SetLatency(0.5);
  Outcome late;
  Check(late);
  for (int i = 0; i < 4; ++i) engine.Step(0.1f);
  EXPECT_FALSE(late.done);
  engine.Step(0.2f);
  ASSERT_TRUE(late.done);
  EXPECT_EQ(late.status, DependencyStatus::UnavailableUpdating);
  EXPECT_STREQ(DependencyStatusName(*late.status), "UnavailableUpdating");

  app.SetLatency(0);
  app.FailNextCheck(std::make_exception_ptr(std::runtime_error("services missing")));
  Outcome failed, after;
  Check(failed);
  Check(after);
  EXPECT_EQ(failed.error, "services missing");
  EXPECT_EQ(after.status, DependencyStatus::UnavailableUpdating) << "the failure was for one check";
  EXPECT_EQ(app.CheckCount(), 4);
  app.Reset();
  EXPECT_EQ(app.CheckCount(), 0);
}

}  // namespace
}  // namespace platform::firebase
