#include "framework/core/messaging/FirebaseMessagingManager.h"

#include <gtest/gtest.h>

#include "framework/core/log/Log.h"
#include "framework/tests/FrameworkTest.h"
#include "platform/firebase/FirebaseMessaging.h"

namespace mavo::sdk::framework {
namespace {

class FirebaseMessagingManagerTest : public FrameworkTest {
 protected:
  FirebaseMessagingManagerTest() {
    subscription = manager.ObservableFcmToken().Subscribe([this](const std::string& token) { published.push_back(token); });
  }
  // Frames of unscaled time on the frame clock.
  void Seconds(double seconds, float dt = 0.25f) {
    for (double t = 0; t < seconds - 1e-6; t += dt) engine.Step(dt);
  }
  static std::string AllLines() {
    std::string text;
    for (const auto& record : Log::DumpRecords()) text += record.Message() + "\n";
    return text;
  }

  FirebaseMessagingManager& manager = FirebaseMessagingManager::Instance();
  platform::firebase::FirebaseMessaging& service = platform::firebase::FirebaseMessaging::Instance();
  std::vector<std::string> published;
  engine::Subscription subscription;
};

TEST_F(FirebaseMessagingManagerTest, BeforeInitializeNothingIsFetchedAndASecondInitializeOnlyWarns) {
  EXPECT_EQ(manager.FcmToken(), "");
  engine.Step(0.1f);
  EXPECT_EQ(engine::Task<std::string>(manager.GetToken()).Result(), "");
  EXPECT_EQ(service.TokenRequestCount(), 0);
  (void)manager.Initialize();
  (void)manager.Initialize();
  EXPECT_EQ(service.HandlerCount(), 1) << "the handlers are added once";
  EXPECT_NE(AllLines().find("FirebaseMessagingManager already initialized"), std::string::npos);
  engine.Step(0.1f);
  EXPECT_EQ(published.size(), 1u);
  EXPECT_FALSE(manager.FcmToken().empty());
}

TEST_F(FirebaseMessagingManagerTest, EmptyAnswersAreFetchedAgainAfter5_8_13SecondsAndATokenResetsTheCount) {
  for (auto [count, delay] : std::vector<std::pair<int, int>>{
           {0, 5}, {1, 8}, {2, 13}, {3, 21}, {9, 377}, {10, 600}, {30, 600}})
    EXPECT_EQ(FirebaseMessagingManager::RetryDelaySeconds(count), delay) << count;
  service.ScriptEmptyAnswers(3);
  (void)manager.Initialize();
  engine.Step(0.05f);
  EXPECT_EQ(service.TokenRequestCount(), 1);
  for (int delay : {5, 8, 13}) {
    const int before = service.TokenRequestCount();
    Seconds(delay - 0.5);
    EXPECT_EQ(service.TokenRequestCount(), before) << "not before " << delay << " s";
    Seconds(0.75);
    EXPECT_EQ(service.TokenRequestCount(), before + 1) << "again after " << delay << " s";
  }
  EXPECT_FALSE(manager.FcmToken().empty());
  EXPECT_EQ(manager.RetryFetchTokenCount(), 0) << "a token resets the count";
  EXPECT_EQ(published.size(), 1u) << "the empty answers reach no subscriber";
  Seconds(700);
  EXPECT_EQ(service.TokenRequestCount(), 4) << "no fetch once a token is known";
}

TEST_F(FirebaseMessagingManagerTest, ARaisedTokenIsPublishedOnceWhileEveryFetchPublishesAndNoneIsLoggedInTheClear) {
  (void)manager.Initialize();
  engine.Step(0.05f);
  const std::string first = manager.FcmToken();
  ASSERT_FALSE(first.empty());
  service.RaiseNewToken("token-from-the-service-0123456789");
  service.RaiseNewToken("token-from-the-service-0123456789");
  EXPECT_EQ(manager.FcmToken(), "token-from-the-service-0123456789");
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
  EXPECT_NE(lines.find("--- On FCMToken Received: to"), std::string::npos) << "two characters show";
  service.InjectMessage({"m1", "sender", {{"kind", "daily"}}});
  EXPECT_NE(AllLines().find("--- OnMessageReceived: RemoteMessage{id: m1"), std::string::npos);
}

TEST_F(FirebaseMessagingManagerTest, TheTokenOutlivesTheProcessInItsInstallation) {
  (void)manager.Initialize();
  engine.Step(0.05f);
  const std::string first = manager.FcmToken();
  engine::ResetRegistry::ResetAll();  // the next process, same data folder
  (void)FirebaseMessagingManager::Instance().Initialize();
  engine.Step(0.05f);
  EXPECT_EQ(FirebaseMessagingManager::Instance().FcmToken(), first);
}

}  // namespace
}  // namespace mavo::sdk::framework
