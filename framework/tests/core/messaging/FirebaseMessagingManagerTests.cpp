/*
 * Drives the messaging manager against the scripted messaging service and a stepped clock, so that
 * waits of minutes pass at once. A token can arrive by a fetch, which is asked for in one frame
 * and answered in a later one, or by an event the service raises. Both ways end in the stored
 * token and the observable that the fixture subscribes to, but only events go on to the analytics
 * transmitters. Empty answers lead to timed retries instead. Initialize has to run before anything
 * is fetched, and frames must be stepped before a result shows.
 */
#include "framework/core/messaging/FirebaseMessagingManager.h"

#include <gtest/gtest.h>

#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/log/Log.h"
#include "framework/tests/FrameworkTest.h"
#include "platform/firebase/FirebaseMessaging.h"

namespace mavo::sdk::framework {
namespace {

// Subscribes before any test calls Initialize, so "published" holds every token from the first one
// on. Tests compare its size and content to tell a published token from one that was merely
// stored.
class FirebaseMessagingManagerTest : public FrameworkTest {
 protected:
  FirebaseMessagingManagerTest() {
    subscription = manager.ObservableFcmToken().Subscribe([this](const std::string& token) { published.push_back(token); });
  }
  // Frames of unscaled time on the frame clock.
  void Seconds(double seconds, float dt = 0.25f) {
    // The small margin keeps rounding in the added steps from causing one frame too many. With the
    // default step, 4.5 seconds make 18 frames.
    for (double t = 0; t < seconds - 1e-6; t += dt) engine.Step(dt);
  }
  static std::string AllLines() {
    std::string text;
    for (const auto& record : Log::DumpRecords()) text += record.Message() + "\n";
    return text;
  }

  FirebaseMessagingManager& manager = FirebaseMessagingManager::Instance();
  platform::firebase::FirebaseMessaging& service = platform::firebase::FirebaseMessaging::Instance();
  // Declared before the subscription so that it is destroyed after it, because the subscribed
  // callback writes into this vector.
  std::vector<std::string> published;
  engine::Subscription subscription;
};

TEST_F(FirebaseMessagingManagerTest, BeforeInitializeNothingIsFetchedAndASecondInitializeOnlyWarns) {
  EXPECT_EQ(manager.FcmToken(), "");
  engine.Step(0.1f);
  // Even a direct request gives the empty text without asking the service as long as Initialize
  // has not run; the request count of 0 confirms it.
  EXPECT_EQ(engine::Task<std::string>(manager.GetToken()).Result(), "");
  EXPECT_EQ(service.TokenRequestCount(), 0);
  (void)manager.Initialize();
  (void)manager.Initialize();
  // The second Initialize must not add its handlers again, or each raised token and message would
  // be handled twice.
  EXPECT_EQ(service.HandlerCount(), 1) << "the handlers are added once";
  EXPECT_NE(AllLines().find("FirebaseMessagingManager already initialized"), std::string::npos);
  engine.Step(0.1f);
  EXPECT_EQ(published.size(), 1u);
  EXPECT_FALSE(manager.FcmToken().empty());
}

TEST_F(FirebaseMessagingManagerTest, EmptyAnswersAreFetchedAgainAfter5_8_13SecondsAndATokenResetsTheCount) {
  // Three empty answers and then a real token make four requests in all: the first fetch and the
  // retries after 5, 8 and 13 seconds.
  service.ScriptEmptyAnswers(3);
  (void)manager.Initialize();
  engine.Step(0.05f);
  EXPECT_EQ(service.TokenRequestCount(), 1);
  for (int delay : {5, 8, 13}) {
    const int before = service.TokenRequestCount();
    // Stops half a second short of the delay, then goes a quarter of a second past it. For the
    // delay of 5 these are 4.5 and 5.25 seconds, so a retry that came too early or too late is
    // caught.
    Seconds(delay - 0.5);
    EXPECT_EQ(service.TokenRequestCount(), before) << "not before " << delay << " s";
    Seconds(0.75);
    EXPECT_EQ(service.TokenRequestCount(), before + 1) << "again after " << delay << " s";
  }
  EXPECT_FALSE(manager.FcmToken().empty());
  EXPECT_EQ(manager.RetryFetchTokenCount(), 0) << "a token resets the count";
  EXPECT_EQ(published.size(), 1u) << "the empty answers reach no subscriber";
  // Longer than the longest wait of 600 seconds, so any timer still running would have fired by
  // now.
  Seconds(700);
  EXPECT_EQ(service.TokenRequestCount(), 4) << "no fetch once a token is known";
}

TEST_F(FirebaseMessagingManagerTest, PastTheTenthRetryEveryWaitIs600SecondsThroughTenThousandRetries) {
  constexpr int kRetries = 10000;
  // One answer more than there are retries, because the first fetch also uses one. No token ever
  // arrives to reset the count.
  service.ScriptEmptyAnswers(kRetries + 1);
  (void)manager.Initialize();
  engine.Step(0.05f);
  ASSERT_EQ(service.TokenRequestCount(), 1);
  // Each wait is the sum of the two before it, for example 144 + 233 = 377. The next sum would be
  // 610, but from the eleventh retry on the wait stays at 600.
  const int early[] = {5, 8, 13, 21, 34, 55, 89, 144, 233, 377};
  int wrong = 0;
  for (int retry = 1; retry <= kRetries; ++retry) {
    const int expected = retry <= 10 ? early[retry - 1] : 600;
    const int before = service.TokenRequestCount();
    // One large step takes the place of many frames, which is what makes ten thousand retries
    // feasible. For a wait of 600 the clock stands at 599.5 when the early check is made and at
    // 600.3 when the request must have been sent.
    engine.Step(static_cast<float>(expected) - 1.0f);
    engine.Step(0.5f);  // an early retry asks in the frame after its timer
    const bool earlyFetch = service.TokenRequestCount() != before;
    engine.Step(0.75f);
    engine.Step(0.05f);  // the answer comes a frame after the request
    if (earlyFetch || service.TokenRequestCount() != before + 1) {
      ADD_FAILURE() << "retry " << retry << " did not wait " << expected << " s";
      // Gives up after five wrong waits, as a broken schedule would otherwise report thousands of
      // failures.
      if (++wrong == 5) break;
    }
  }
  EXPECT_EQ(service.TokenRequestCount(), kRetries + 1);
}

TEST_F(FirebaseMessagingManagerTest, ARaisedTokenIsPublishedOnceWhileEveryFetchPublishesAndNoneIsLoggedInTheClear) {
  (void)manager.Initialize();
  engine.Step(0.05f);
  const std::string first = manager.FcmToken();
  ASSERT_FALSE(first.empty());
  // The same token is raised twice without a frame in between. The event handler takes effect at
  // once, and the repeat must not be published.
  service.RaiseNewToken("token-from-the-service-0123456789");
  service.RaiseNewToken("token-from-the-service-0123456789");
  EXPECT_EQ(manager.FcmToken(), "token-from-the-service-0123456789");
  // Each refresh gets a frame to be answered before the next one starts. Together with the first
  // fetch and the one event that counts, the two refreshes make four published tokens.
  auto refresh = manager.RefreshToken();
  engine.Step(0.05f);
  auto again = manager.RefreshToken();
  engine.Step(0.05f);
  EXPECT_EQ(published, (std::vector<std::string>{first, "token-from-the-service-0123456789",
                                                 "token-from-the-service-0123456789",
                                                 "token-from-the-service-0123456789"}))
      << "the event's repeat is dropped, the fetches' are not";
  const std::string lines = AllLines();
  EXPECT_EQ(lines.find(first), std::string::npos);
  EXPECT_EQ(lines.find("token-from-the-service"), std::string::npos);
  // Shows that the receipt was indeed logged. Without this check, the absence of the tokens above
  // could simply mean that nothing was written.
  EXPECT_NE(lines.find("--- On FCMToken Received: to"), std::string::npos) << "two characters show";
  service.InjectMessage({"m1", "sender", {{"kind", "daily"}}});
  EXPECT_NE(AllLines().find("--- OnMessageReceived: RemoteMessage{id: m1"), std::string::npos);
}

// Collects what the manager passes on to analytics. The overrides for ordinary events do nothing,
// because these tests send none that matter.
class MessagingSink : public AnalyticsTransmitter {
 public:
  AnalyticsCapabilities Transmit(const std::string&, const std::optional<ObjectMap>&, AnalyticsCapabilities,
                                 const std::optional<AppEventOptions>&) override {
    return {};
  }
  void TransmitProperty(const std::string&, const std::string&) override {}
  void OnFCMTokenReceived(const std::string& sender, const std::string& token) override {
    tokens.push_back(sender + " " + token);
  }
  void OnFirebaseMessageReceived(const std::string& sender, const ObjectMap& message) override {
    messages.push_back({sender, message});
  }
  std::vector<std::string> tokens;
  std::vector<std::pair<std::string, ObjectMap>> messages;
};

TEST_F(FirebaseMessagingManagerTest, TheServicesTokensAndMessagesReachEveryTransmitterButFetchedOnesDoNot) {
  auto first = std::make_shared<MessagingSink>(), second = std::make_shared<MessagingSink>();
  MavoAnalytics::Instance().RegisterTransmitter(first);
  MavoAnalytics::Instance().RegisterTransmitter(second);
  (void)manager.Initialize();
  engine.Step(0.05f);
  // Makes sure that the fetch has finished; otherwise the empty list of the transmitter would
  // prove nothing.
  ASSERT_FALSE(manager.FcmToken().empty());
  EXPECT_TRUE(first->tokens.empty()) << "a fetched token is the device record's, not an event";
  service.RaiseNewToken("token-from-the-service-0123456789");
  service.InjectMessage({"m1", "console", {{"kind", "daily"}}});
  for (const auto& sink : {first, second}) {
    EXPECT_EQ(sink->tokens, std::vector<std::string>{"FirebaseMessaging token-from-the-service-0123456789"});
    ASSERT_EQ(sink->messages.size(), 1u);
    EXPECT_EQ(sink->messages[0].first, "FirebaseMessaging");
    // The id and the sender of the message become entries beside its own data, under "message_id"
    // and "from", and all of them arrive as texts in one flat map.
    EXPECT_EQ(sink->messages[0].second, (ObjectMap{{"message_id", std::string("m1")},
                                                   {"from", std::string("console")},
                                                   {"kind", std::string("daily")}}));
  }
}

TEST_F(FirebaseMessagingManagerTest, TheTokenOutlivesTheProcessInItsInstallation) {
  (void)manager.Initialize();
  engine.Step(0.05f);
  const std::string first = manager.FcmToken();
  // After the reset the test asks for the instance again instead of using the fixture's reference,
  // which was taken before it. The equal token then has to come from what was kept on disk.
  engine::ResetRegistry::ResetAll();  // the next process, same data folder
  (void)FirebaseMessagingManager::Instance().Initialize();
  engine.Step(0.05f);
  EXPECT_EQ(FirebaseMessagingManager::Instance().FcmToken(), first);
}

}  // namespace
}  // namespace mavo::sdk::framework
