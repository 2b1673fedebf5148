// [FirebaseInstallations] the installation's token: made once per process unless refreshed or set,
// answered on the main thread after a worker made it, the scripted failures raised, and a request
// still pending canceled by the reset.
#include "platform/installations/FirebaseInstallations.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"

namespace platform::firebase {
namespace {

class FirebaseInstallationsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::ResetRegistry::ResetAll(); }
  void TearDown() override {
    engine.Settle();
    engine::ResetRegistry::ResetAll();
  }
  struct Outcome {
    std::optional<std::string> token;
    std::string failure;  // "canceled" or the error's text
    bool done = false;
  };
  // A coroutine of its own: its parameters live in its frame, as a lambda's captures would not.
  static engine::Task<void> Run(FirebaseInstallations* installations, Outcome* outcome, bool forceRefresh) {
    try {
      outcome->token = co_await installations->GetTokenAsync(forceRefresh);
    } catch (const engine::OperationCanceledException&) {
      outcome->failure = "canceled";
    } catch (const std::exception& e) {
      outcome->failure = e.what();
    }
    outcome->done = true;
  }
  void Request(Outcome& outcome, bool forceRefresh = false) { engine::Forget(Run(&installations, &outcome, forceRefresh)); }
  // Runs the workers' requests and the main thread's answers.
  void Land() {
    engine.DrainWorkers();
    engine.Step(1.0f / 60);
  }
  FirebaseInstallations& installations = FirebaseInstallations::Instance();
  engine::Engine engine;
};

TEST_F(FirebaseInstallationsTest, OneTokenPerProcessUntilRefreshedOrSet) {
  Outcome a, b, refreshed, set;
  Request(a);
  Request(b);
  Land();
  ASSERT_TRUE(a.token && b.token);
  EXPECT_EQ(a.token->size(), 64u);
  EXPECT_EQ(*a.token, *b.token);
  Request(refreshed, true);
  Land();
  ASSERT_TRUE(refreshed.token);
  EXPECT_NE(*refreshed.token, *a.token);
  installations.SetToken("scripted");
  Request(set, true);
  Land();
  EXPECT_EQ(set.token, "scripted");
}

TEST_F(FirebaseInstallationsTest, ScriptedFailuresAndTheResetEndTheRequest) {
  const struct {
    FirebaseInstallations::Outcome outcome;
    const char* failure;
  } cases[] = {{FirebaseInstallations::Outcome::Fail, "installation token request failed"},
               {FirebaseInstallations::Outcome::Cancel, "canceled"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure);
    installations.SetNextOutcome(c.outcome);
    Outcome outcome;
    Request(outcome);
    Land();
    EXPECT_TRUE(outcome.done);
    EXPECT_FALSE(outcome.token);
    EXPECT_EQ(outcome.failure, c.failure);
  }
  installations.Reset();
  Outcome pending;
  Request(pending);
  EXPECT_FALSE(pending.done) << "the token comes from a worker";
  installations.Reset();
  Land();
  EXPECT_TRUE(pending.done);
  EXPECT_EQ(pending.failure, "canceled") << "a reset cancels what is pending";
}

}  // namespace
}  // namespace platform::firebase
