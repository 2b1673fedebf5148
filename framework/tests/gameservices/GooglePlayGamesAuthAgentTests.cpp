// [GooglePlayGamesAuthAgent] the start's sign-in once per process with its two attempts and time
// limits, the player's own sign-in (a sign-in the service drops is canceled, not left waiting), the
// login stream, the player's payload and server auth codes.
#include "framework/gameservices/GooglePlayGamesAuthAgent.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/gameservices/GameServiceErrors.h"
#include "framework/tests/gameservices/GamesSignInFixture.h"

namespace mavo::sdk::framework::gameservices {
namespace {

using platform::gamesservice::Delivery;
using platform::gamesservice::SignInStatus;
using testing::GamesSignInTest;

// Drives the sign-in agent through its tasks and checks three outputs against each other: the
// task's result, the agent's log lines and the login stream. A test sets the account and the
// automatic answer, starts a task, steps frames by hand and then reads the outcome, so timing is
// counted in frames or simulated seconds. The agent and the games service are process-wide
// instances, so tests that run several cases reset everything between them, mark the log again and
// only then apply the case's settings.
constexpr const char* kTag = "GooglePlayGamesAuthAgent";

class AuthAgentTest : public GamesSignInTest {
 protected:
  // Every payload the stream hands a subscriber made now.
  std::vector<GooglePlayGamesAuthPayload> Subscribe() {
    // The list is owned by both the callback and the fixture, so a later payload lands in the list
    // the test reads, and clearing payloads leaves the callback a valid target.
    auto seen = std::make_shared<std::vector<GooglePlayGamesAuthPayload>>();
    subscriptions.push_back(agent.LoginSucceeded().Subscribe([seen](const std::optional<GooglePlayGamesAuthPayload>& p) {
      // The stream may hand over an empty optional. It is dropped here, so an empty list means no
      // login was published, not that the callback never ran.
      if (p) seen->push_back(*p);
    }));
    payloads.push_back(seen);
    // This is a copy of what arrived during the subscription itself. Payloads published in later
    // frames are seen only through payloads.
    return *seen;
  }
  std::vector<std::shared_ptr<std::vector<GooglePlayGamesAuthPayload>>> payloads;
  std::vector<engine::Subscription> subscriptions;
};

TEST_F(AuthAgentTest, TheStartsSignInRunsOnceWithASecondAttemptOnlyAfterAnInternalError) {
  struct Case {
    const char* automatic;
    bool lost;  // the service never answers
    bool result;
    int answers;  // answered attempts
    std::vector<std::string> warnings;
    SignInStatus last;
  } cases[] = {
      {"error", false, false, 2,
       {"Google Play Games authentication failed with status InternalError (attempt 1/2).",
        "Google Play Games authentication failed with status InternalError (attempt 2/2)."},
       SignInStatus::InternalError},
      {"canceled", false, false, 1, {}, SignInStatus::Canceled},
      {"none", false, false, 1, {"Google Play Games authentication failed with status Failed, not retrying."},
       SignInStatus::Failed},
      {"success", false, true, 1, {}, SignInStatus::Success},
      {"none", true, false, 0,
       {"Google Play Games authentication failed with status InternalError (attempt 1/2).",
        "Google Play Games authentication failed with status InternalError (attempt 2/2)."},
       SignInStatus::InternalError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.automatic) + (c.lost ? " lost" : ""));
    // The start's sign-in is kept for the whole process, so without this reset every case after
    // the first would get the first case's answer. The log mark comes next, which hides the lines
    // of earlier cases from the counts below.
    engine::ResetRegistry::ResetAll();
    MarkLog();
    Device("P1", c.automatic);
    games.SignOut();
    if (c.lost) games.SetDelivery(Delivery::Lost);
    engine::Task<bool> first = agent.EnsureAuthenticatedAsync();
    // Called before any frame runs, so the first sign-in is still open and this call has to join
    // it.
    engine::Task<bool> second = agent.EnsureAuthenticatedAsync();
    if (c.lost) {
      Seconds(59.5);
      EXPECT_FALSE(first.IsCompleted()) << "the first attempt waits 60 s";
      // Each attempt has its own 60 s limit. 59.5 s leaves the first one open, and 61 s more makes
      // about 120.5 s, which is past the end of the second.
      Seconds(61);
    }
    EXPECT_EQ(Run(first), c.result);
    EXPECT_EQ(Run(second), c.result) << "the second caller gets the first's answer";
    EXPECT_EQ(Lines(kTag, "Triggering Google Play Games authentication").size(), 1u);
    EXPECT_EQ(Lines(kTag, "already triggered").size(), 1u);
    EXPECT_EQ(Lines(kTag, "init authentication status:").size(), static_cast<std::size_t>(c.answers));
    std::vector<std::string> warnings;
    // The list is compared whole and in order, so an extra or swapped warning fails the case as
    // well as a missing one.
    for (const auto& record : Records())
      if (record.Tag() == kTag && record.Level() == 3) warnings.push_back(record.Message());
    EXPECT_EQ(warnings, c.warnings);
    EXPECT_EQ(agent.LastSignInStatus(), c.last);
    EXPECT_EQ(agent.IsAuthenticated(), c.result);
    if (c.lost) EXPECT_EQ(Lines(kTag, "timed out after 60 seconds (attempt 2/2)").size(), 1u);
    // Later callers: the same answer, no new sign-in.
    EXPECT_EQ(Run(agent.EnsureAuthenticatedAsync()), c.result);
    // Gives a wrongly started third sign-in time to log its answer before the lines are counted
    // again.
    Frames(3);
    EXPECT_EQ(Lines(kTag, "init authentication status:").size(), static_cast<std::size_t>(c.answers));
  }
}

TEST_F(AuthAgentTest, TheSecondAttemptStartsOneFrameAfterTheFirstsAnswer) {
  Device("P1", "error");
  games.SignOut();
  std::vector<int> answeredAt;
  int frame = 0;
  const int tracker = Log::AddTracker([&](const utils::log::LogRecord& record) {
    if (record.Tag() == kTag && record.Message().find("init authentication status") != std::string::npos)
      answeredAt.push_back(frame);
  });
  engine::Task<bool> result = agent.EnsureAuthenticatedAsync();
  // The counter moves after the step, so an answer logged during a step is recorded under that
  // step's number.
  for (; frame < 20 && !result.IsCompleted(); ++frame) engine.Step(1.0f / 60);
  // The tracker refers to locals of this test, so it is removed before the assertion below can
  // leave the function.
  Log::RemoveTracker(tracker);
  ASSERT_EQ(answeredAt.size(), 2u);
  // Each answer comes a frame after its request, so one frame between attempts makes a gap of two or three.
  EXPECT_GE(answeredAt[1] - answeredAt[0], 2);
  EXPECT_LE(answeredAt[1] - answeredAt[0], 3);
}

TEST_F(AuthAgentTest, ASuccessIsPublishedAFrameLaterAlsoToALaterSubscriberAndAMissingNameIsNot) {
  Device("P1", "success");
  Subscribe();
  engine::Task<bool> started = agent.EnsureAuthenticatedAsync();
  // Steps one frame at a time and stops at the frame that completes the task, because the next
  // check is about that exact frame.
  for (int i = 0; i < 10 && !started.IsCompleted(); ++i) Frames(1);
  ASSERT_TRUE(started.IsCompleted());
  EXPECT_TRUE(payloads[0]->empty()) << "not in the frame the sign-in ended";
  Frames(1);
  EXPECT_EQ(*payloads[0], (std::vector<GooglePlayGamesAuthPayload>{{"P1", "Player P1"}}));
  // No frame is stepped after this call, so the payload must come out of the subscription itself.
  Subscribe();
  EXPECT_EQ(*payloads[1], (std::vector<GooglePlayGamesAuthPayload>{{"P1", "Player P1"}})) << "the latest, at once";

  // Signed in, but the service has no name for the player.
  engine::ResetRegistry::ResetAll();
  // Index 0 has to mean the new subscriber again for the checks below.
  payloads.clear();
  subscriptions.clear();
  Device("P2", "success");
  // A payload needs a name as well as an id. Without the name the sign-in still returns true, but
  // nothing is published and fetching the payload fails.
  games.SetPlayerName("");
  Subscribe();
  EXPECT_TRUE(Run(agent.EnsureAuthenticatedAsync()));
  Frames(3);
  EXPECT_TRUE(payloads[0]->empty());
  EXPECT_EQ(Lines(kTag, "Google Play Games login succeeded but player info is unavailable.").size(), 1u);
  EXPECT_EQ(Failure(agent.FetchAuthPayloadAsync()), "Could not retrieve player data.");
}

TEST_F(AuthAgentTest, ThePlayersOwnSignInMapsTheSheetsAnswerAndEndsAfterAMinute) {
  struct Case {
    const char* name;
    const char* player;
    std::optional<bool> sheet;  // none: never answered
    Delivery delivery;
    GooglePlayGamesAuthStatus status;
  } cases[] = {
      {"signs in", "P1", true, Delivery::NextFrame, GooglePlayGamesAuthStatus::Success},
      {"signs in, answered on a worker", "P1", true, Delivery::Worker, GooglePlayGamesAuthStatus::Success},
      {"cancels", "P1", false, Delivery::NextFrame, GooglePlayGamesAuthStatus::Canceled},
      {"no account", "", false, Delivery::NextFrame, GooglePlayGamesAuthStatus::Failed},
      {"walks away", "P1", std::nullopt, Delivery::NextFrame, GooglePlayGamesAuthStatus::InternalError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::ResetRegistry::ResetAll();
    MarkLog();
    // Automatic sign-in is off, so a success here can come only from the sheet's answer.
    Device(c.player, "none");
    games.SetDelivery(c.delivery);
    std::vector<GooglePlayGamesAuthPayload> seen;
    engine::Subscription subscription = agent.LoginSucceeded().Subscribe(
        [&seen](const std::optional<GooglePlayGamesAuthPayload>& p) { if (p) seen.push_back(*p); });
    engine::Task<GooglePlayGamesAuthStatus> status = agent.ManualAuthenticateAsync();
    Frames(2);
    ASSERT_TRUE(games.SignInSheetShowing());
    if (c.sheet) {
      SignInSheet(*c.sheet);
    } else {
      // 59 s is just inside the one-minute limit, and the 2 s that follow carry it to about 61 s.
      Seconds(59);
      EXPECT_FALSE(status.IsCompleted()) << "a minute to answer";
      Seconds(2);
    }
    EXPECT_EQ(Run(status), c.status);
    Frames(2);
    EXPECT_EQ(agent.IsAuthenticated(), c.status == GooglePlayGamesAuthStatus::Success);
    EXPECT_EQ(seen.size(), c.status == GooglePlayGamesAuthStatus::Success ? 1u : 0u);
    if (!c.sheet) {
      EXPECT_EQ(Lines(kTag, "manual authentication timed out after 60 seconds").size(), 1u);
      // The task has already ended with InternalError and keeps that result. Only the agent's own
      // state changes with this answer.
      SignInSheet(true);  // the late answer still counts
      Frames(3);
      EXPECT_TRUE(agent.IsAuthenticated());
      EXPECT_EQ(agent.LastSignInStatus(), SignInStatus::Success);
    }
  }
  // Five cases ran, but each began with a reset, so the counter holds only the last one.
  EXPECT_EQ(agent.ManualAuthenticateCount(), 1) << "since the last reset";
}

TEST_F(AuthAgentTest, ThePayloadAndTheAuthCodeNeedASignedInPlayerAndTheCodeIsNeverLogged) {
  Device("P1", "none");
  EXPECT_EQ(Failure(agent.FetchAuthPayloadAsync()), "User is not authenticated.");
  EXPECT_EQ(Failure(agent.RequestServerAuthCodeAsync()), "User is not authenticated.");
  EXPECT_TRUE(Lines(kTag, "Requesting server auth code").empty()) << "the service is not asked";

  // Marks the agent as signed in without going through a sign-in, which opens both calls refused
  // above.
  agent.SetPlayer("P1");
  const GooglePlayGamesAuthPayload payload = Run(agent.FetchAuthPayloadAsync());
  EXPECT_EQ(payload, (GooglePlayGamesAuthPayload{"P1", "Player P1"}));
  const std::string code = Run(agent.RequestServerAuthCodeAsync());
  ASSERT_FALSE(code.empty());
  // Redeeming the code at the service shows that it was issued for this player, not merely that it
  // is not empty.
  EXPECT_EQ(games.RedeemServerAuthCode(code), "P1");
  EXPECT_EQ(Lines(kTag, std::string("with web client id : ") + platform::gamesservice::GamesService::kWebClientId).size(), 1u);

  // No answer within 30 s of real time, and an empty answer: the same error.
  games.SetDelivery(Delivery::Lost);
  engine::Task<std::string> lost = agent.RequestServerAuthCodeAsync();
  // 29.5 s stays inside the 30 s limit, and one more second crosses it.
  Seconds(29.5);
  EXPECT_FALSE(lost.IsCompleted());
  Seconds(1);
  EXPECT_EQ(Failure(lost), "Could not retrieve server auth code.");
  games.SetDelivery(Delivery::NextFrame);
  games.SignOut();  // the agent still thinks a player is signed in; the service gives no code
  // The agent's own check passes here, so the error is the service's empty answer and not "User is
  // not authenticated."
  EXPECT_EQ(Failure(agent.RequestServerAuthCodeAsync()), "Could not retrieve server auth code.");
  // Runs last so that it covers every line logged since the fixture was built, including those of
  // the failed requests.
  EXPECT_EQ(AllLines().find(code), std::string::npos);
}

TEST_F(AuthAgentTest, ASignInTheServiceDropsIsCanceled) {
  games.SetPlayer("");
  engine::Task<GooglePlayGamesAuthStatus> signIn = agent.ManualAuthenticateAsync();
  ASSERT_TRUE(games.SignInSheetShowing());
  games.Reset();
  // Three frames are far below the one-minute limit, so the end of the task cannot come from the
  // timeout.
  for (int frame = 0; frame < 3 && !signIn.IsCompleted(); ++frame) engine.Step(1.0f / 60.0f);
  EXPECT_TRUE(signIn.IsCanceled());
}

TEST_F(AuthAgentTest, AResetReleasesWhoeverWaitsForTheStartsSignIn) {
  Device("P1", "none");
  // With the answer lost, the task can end this early only through the reset.
  games.SetDelivery(Delivery::Lost);
  engine::Task<bool> waiting = agent.EnsureAuthenticatedAsync();
  Frames(2);
  engine::ResetRegistry::ResetAll();
  Frames(2);
  EXPECT_TRUE(waiting.IsCanceled());
  EXPECT_FALSE(agent.IsAuthenticated());
}

}  // namespace
}  // namespace mavo::sdk::framework::gameservices
