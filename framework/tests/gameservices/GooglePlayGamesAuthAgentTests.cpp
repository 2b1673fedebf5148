// [GooglePlayGamesAuthAgent] a sign-in the games service answers, and one it drops: a reset while the
// sign-in sheet is up ends the wait as canceled instead of leaving it suspended for ever.
#include <gtest/gtest.h>

#include "engine/core/ResetRegistry.h"
#include "framework/gameservices/GooglePlayGamesAuthAgent.h"
#include "framework/tests/FrameworkTest.h"
#include "platform/gamesservice/GamesService.h"

namespace mavo::sdk::framework::gameservices {
namespace {

using platform::gamesservice::GamesService;

class GooglePlayGamesAuthAgentTest : public FrameworkTest {
 protected:
  GooglePlayGamesAuthAgent& agent = GooglePlayGamesAuthAgent::Instance();
  GamesService& service = GamesService::Instance();
};

TEST_F(GooglePlayGamesAuthAgentTest, TheSheetsAnswerEndsTheManualSignIn) {
  service.SetPlayer("");
  engine::Task<GooglePlayGamesAuthStatus> signIn = agent.ManualAuthenticateAsync();
  ASSERT_TRUE(service.SignInSheetShowing());
  EXPECT_FALSE(signIn.IsCompleted());
  service.AnswerSignIn(false);
  for (int frame = 0; frame < 3 && !signIn.IsCompleted(); ++frame) engine.Step(1.0f / 60.0f);
  ASSERT_TRUE(signIn.IsSucceeded());
  EXPECT_NE(signIn.Result(), GooglePlayGamesAuthStatus::Success);
}

TEST_F(GooglePlayGamesAuthAgentTest, ASignInTheServiceDropsIsCanceled) {
  service.SetPlayer("");
  engine::Task<GooglePlayGamesAuthStatus> signIn = agent.ManualAuthenticateAsync();
  ASSERT_TRUE(service.SignInSheetShowing());
  service.Reset();
  for (int frame = 0; frame < 3 && !signIn.IsCompleted(); ++frame) engine.Step(1.0f / 60.0f);
  EXPECT_TRUE(signIn.IsCanceled());
}

}  // namespace
}  // namespace mavo::sdk::framework::gameservices
