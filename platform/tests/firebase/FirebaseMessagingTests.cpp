// [FirebaseMessaging, FirebaseAnalytics] what the cloud suite keeps per installation: the push
// token (sealed in the data folder, the same after a restart, a new one raised to every handler)
// and the analytics app instance id.
#include "platform/firebase/FirebaseMessaging.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceSettings.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/testing/TempDir.h"
#include "platform/analytics/AnalyticsSinkFile.h"
#include "platform/firebase/FirebaseAnalytics.h"

namespace platform::firebase {
namespace {

class InstallationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetRegistry::ResetAll();
    previous = engine::Paths::PersistentDataPath();
    // Each installation is a subfolder of one temporary folder, so a test can return to "a" or
    // move to "b" and compare.
    engine::Paths::SetPersistentDataPath(dir / "a");
  }
  void TearDown() override {
    analytics::AnalyticsSinkFile::FlushAll();
    engine::ResetRegistry::ResetAll();
    engine::Paths::SetPersistentDataPath(previous);
  }
  // A restart of the process in `folder`.
  static void Restart(const std::filesystem::path& folder) {
    // Only the in-memory state is dropped; the files stay, so whatever is the same afterwards has
    // been read back from the folder.
    engine::ResetRegistry::ResetAll();
    engine::Paths::SetPersistentDataPath(folder);
  }
  engine::TempDir dir{"installation-test"};
  std::filesystem::path previous;
};

TEST_F(InstallationTest, ThePushTokenIsKeptSealedPerInstallationAndANewOneReachesEveryHandler) {
  // This reference is used again after the restarts below, so the reset has to clear the instance
  // in place and not replace it.
  FirebaseMessaging& messaging = FirebaseMessaging::Instance();
  messaging.ScriptEmptyAnswers(2);
  EXPECT_EQ(messaging.RequestToken(), "");
  EXPECT_EQ(messaging.RequestToken(), "");
  const std::string token = messaging.RequestToken();
  ASSERT_FALSE(token.empty());
  // The count includes the two scripted empty answers, so the first real token is the third
  // request.
  EXPECT_EQ(messaging.TokenRequestCount(), 3);
  // The stored bytes are searched for the token itself; finding it would mean the file holds it as
  // plain text.
  auto stored = engine::FileSystem::ReadText(dir / "a" / FirebaseMessaging::kTokenFile, 4096);
  ASSERT_TRUE(stored.Ok());
  EXPECT_EQ(stored->find(token), std::string::npos) << "not in the clear";

  Restart(dir / "a");
  EXPECT_EQ(FirebaseMessaging::Instance().RequestToken(), token);
  // Folder "b" has no token file, so a new token is made there.
  Restart(dir / "b");
  EXPECT_NE(FirebaseMessaging::Instance().RequestToken(), token) << "another installation";

  std::vector<std::string> heard;
  // An empty message handler is accepted, so a subscriber can ask for tokens alone; both handlers
  // are called in the order they were added.
  messaging.AddHandlers({}, [&](const std::string& t) { heard.push_back("first " + t); });
  messaging.AddHandlers({}, [&](const std::string& t) { heard.push_back("second " + t); });
  messaging.RaiseNewToken("fresh");
  EXPECT_EQ(heard, (std::vector<std::string>{"first fresh", "second fresh"}));
  // The raised token also becomes the current one, so later requests return it in place of the
  // token made for "b".
  EXPECT_EQ(messaging.RequestToken(), "fresh");

  std::vector<std::string> messages;
  messaging.AddHandlers([&](const RemoteMessage& m) { messages.push_back(m.ToString()); }, {});
  messaging.InjectMessage({"m1", "sender", {{"a", "1"}, {"b", "2"}}});
  EXPECT_EQ(messages, std::vector<std::string>{"RemoteMessage{id: m1, from: sender, data: {a=1, b=2}}"});
}

TEST_F(InstallationTest, DeviceKeysScriptEmptyAnswersAndATokenChangeAfterTheAppSubscribed) {
  // A count has to be a whole number that is not negative, and a delay has to be a number of
  // seconds. The refused values leave the earlier settings alone: two empty answers still come
  // below, although -1 and two were tried after 2.
  for (const auto& [assignment, ok] : std::vector<std::pair<const char*, bool>>{
           {"fcm-empty=2", true}, {"fcm-empty=-1", false}, {"fcm-empty=two", false},
           {"fcm-new-token=1.5", true}, {"fcm-new-token=soon", false}}) {
    std::string error;
    EXPECT_EQ(engine::DeviceSettings::ApplyAssignment(assignment, &error), ok) << assignment << " " << error;
  }
  engine::Engine engine;
  FirebaseMessaging& messaging = FirebaseMessaging::Instance();
  EXPECT_EQ(messaging.RequestToken(), "");
  EXPECT_EQ(messaging.RequestToken(), "");
  const std::string first = messaging.RequestToken();
  ASSERT_FALSE(first.empty());

  std::vector<std::string> heard;
  // Three seconds pass with no handler, twice the scripted delay, to show that this time does not
  // count.
  for (int i = 0; i < 30; ++i) engine.Step(0.1f);
  messaging.AddHandlers({}, [&](const std::string& t) { heard.push_back(t); });
  // Fourteen steps make 1.4 s, just short of the 1.5 s delay; the two after the check reach 1.6 s
  // and bring the change.
  for (int i = 0; i < 14; ++i) engine.Step(0.1f);
  EXPECT_TRUE(heard.empty()) << "the clock counts from the subscription";
  for (int i = 0; i < 2; ++i) engine.Step(0.1f);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_NE(heard[0], first);
  EXPECT_EQ(messaging.RequestToken(), heard[0]);
  // A further subscription does not start the delay again: three more seconds pass and neither
  // handler hears a second token.
  messaging.AddHandlers({}, [&](const std::string& t) { heard.push_back(t); });
  for (int i = 0; i < 30; ++i) engine.Step(0.1f);
  EXPECT_EQ(heard.size(), 1u) << "once per run";

  Restart(dir / "a");
  // The folder was "a" throughout, so the changed token must have replaced the first one on disk.
  EXPECT_EQ(FirebaseMessaging::Instance().RequestToken(), heard[0]) << "the new token is the one kept";
}

TEST_F(InstallationTest, TheAnalyticsInstanceIdIsMadeOncePerInstallation) {
  const std::string id = FirebaseAnalytics::Instance().GetAppInstanceId();
  // The id is 32 lowercase hexadecimal digits; the search below finds no other character.
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  // The same folder gives the same id after a restart, while "b" has none stored and gets its own.
  Restart(dir / "a");
  EXPECT_EQ(FirebaseAnalytics::Instance().GetAppInstanceId(), id);
  Restart(dir / "b");
  EXPECT_NE(FirebaseAnalytics::Instance().GetAppInstanceId(), id);
}

}  // namespace
}  // namespace platform::firebase
