// [NotificationManager] the permission road by API level and answer, the 30 s time-out, the push
// channels by API level, and the badge cleared half a second after a resume with the permission.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/device/NotificationCenter.h"
#include "engine/device/Permission.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Preferences.h"
#include "framework/core/notification/MavoNoification.h"
#include "framework/core/notification/NotificationAgentAndroid.h"
#include "framework/core/notification/NotificationManager.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

// Drives the manager through the simulated phone: a request raises the prompt, Answer replies to
// it, and AnswerOf reads the task without waiting.
class NotificationManagerTest : public FrameworkTest {
 protected:
  // The request's answer once it has one (read after the prompt's answers).
  engine::Task<std::string> Request() {
    // Two short frames let the request either finish or raise its prompt before the task is handed
    // back, so the caller may get a task that is still pending.
    auto task = NotificationManager::Instance().RequestNotificationPermission();
    engine.RunFrames(2, 1.0f / 60);
    return task;
  }
  // An unfinished task gives nullopt, which equals no status, so a comparison fails cleanly and
  // does not ask for a result that is not there yet.
  static std::optional<std::string> AnswerOf(const engine::Task<std::string>& task) {
    return task.IsCompleted() ? std::optional<std::string>(task.Result()) : std::nullopt;
  }
  bool PromptUp() { return engine::FindObject(engine::Permission::kPromptName) != nullptr; }
  // The frames after the answer give the waiting request time to resume and finish, so callers can
  // check its task straight away.
  void Answer(bool allow) {
    engine::Permission::AnswerPrompt(allow);
    engine.RunFrames(2, 1.0f / 60);
  }

  engine::LogCapture log;
};

// Android asks for the notification permission at run time from API level 33 on, hence the 32 and
// 33 rows.
TEST_F(NotificationManagerTest, ThePermissionAnswerFollowsTheApiLevelAndTheUsersChoice) {
  struct Case {
    const char* name;
    int sdk;
    bool heldBefore;
    std::vector<bool> answers;  // one per prompt shown, in order
    const char* status;
    int prompts;
  };
  const Case cases[] = {
      {"API 32: no prompt", 32, false, {}, "granted", 0},
      {"API 33 already held", 33, true, {}, "granted", 0},
      {"API 33 allowed", 33, false, {true}, "granted", 1},
      {"API 33 refused", 33, false, {false}, "denied", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two kinds of state are cleared: the registered objects here and the files on disk in the
    // next step. With one of them left, a refusal could carry over into the following row.
    engine::ResetRegistry::ResetAll();
    std::filesystem::remove_all(dataDir.Path() / "system");  // the phone's earlier answers
    engine::DeviceInfo::Instance().SetAndroidSdk(c.sdk);
    // The permission is granted directly through the engine before the manager is asked, so the
    // manager's own request must finish without a prompt.
    if (c.heldBefore) {
      engine::Permission::RequestUserPermission(engine::Permission::kPostNotifications);
      engine::Permission::AnswerPrompt(true);
    }
    auto request = Request();
    int prompts = 0;
    for (bool allow : c.answers) {
      ASSERT_TRUE(PromptUp());
      ++prompts;
      Answer(allow);
    }
    // After the scripted answers no further prompt may be up; for rows without answers this is the
    // check that none was shown at all.
    EXPECT_FALSE(PromptUp());
    EXPECT_EQ(prompts, c.prompts);
    EXPECT_EQ(AnswerOf(request), c.status);
    // The answer is also saved in the preferences, and must match what the task returned.
    EXPECT_EQ(engine::Preferences::Instance().GetString(NotificationAgentAndroid::SavedNotiPermStatus), c.status);
  }
}

TEST_F(NotificationManagerTest, ASecondRefusalIsFinalAndLaterRequestsAreDeniedWithoutAPrompt) {
  engine::DeviceInfo::Instance().SetAndroidSdk(33);
  // The first refusal still lets the second request show a prompt. After the second one, the third
  // request is denied within the two frames that Request runs.
  for (int round = 0; round < 2; ++round) {
    auto request = Request();
    ASSERT_TRUE(PromptUp()) << round;
    Answer(false);
    EXPECT_EQ(AnswerOf(request), "denied");
  }
  auto request = Request();
  EXPECT_FALSE(PromptUp());
  EXPECT_EQ(AnswerOf(request), "denied");
}

TEST_F(NotificationManagerTest, NoAnswerWithinThirtySecondsLeavesTheCheckWithTheEarlierStatus) {
  engine::DeviceInfo::Instance().SetAndroidSdk(33);
  auto check = NotificationManager::Instance().CheckNotificationStatus(true);
  // 58 frames of 0.5 s make 29 s; the 4 frames further down bring it to 31 s, so the time-out has
  // to fall between the two checks.
  engine.RunFrames(29 * 2, 0.5f);
  EXPECT_FALSE(check.IsCompleted()) << "still waiting at 29 s";
  EXPECT_TRUE(PromptUp());
  engine.RunFrames(4, 0.5f);
  EXPECT_EQ(AnswerOf(check), "denied");
  // A refusal gives "denied" as well, so the logged error is what tells the time-out apart.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "within 30 s"));
}

TEST_F(NotificationManagerTest, PushChannelsExistFromApiLevel26WithImportanceFiveToTwo) {
  // Notification channels exist on Android from API level 26, so at 25 the call must create
  // nothing.
  engine::DeviceInfo::Instance().SetAndroidSdk(25);
  MavoNoification::CreatePushChannels();
  EXPECT_TRUE(engine::NotificationCenter::Channels().empty());

  engine::DeviceInfo::Instance().SetAndroidSdk(26);
  MavoNoification::CreatePushChannels();
  const auto channels = engine::NotificationCenter::Channels();
  // Stops the test on a wrong count, because the loop indexes four channels.
  ASSERT_EQ(channels.size(), 4u);
  const char* ids[] = {"mavo_push_critical", "mavo_push_urgent", "mavo_push_high", "mavo_push_medium"};
  const char* names[] = {"Critical", "Urgent", "High", "Medium"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(channels[i].Id, ids[i]);
    // Importance falls with the index: critical 5, urgent 4, high 3, medium 2. The channels must
    // therefore come back in the order of `ids`.
    EXPECT_EQ(channels[i].Importance, 5 - i);
    EXPECT_EQ(channels[i].Name, std::string("Push ") + names[i]);
    EXPECT_EQ(channels[i].Description, std::string("Push notification channel for [") + names[i] + "]");
  }
}

TEST_F(NotificationManagerTest, AResumeWithThePermissionCancelsAllHalfASecondLaterWithoutItNothing) {
  for (bool granted : {true, false}) {
    SCOPED_TRACE(granted);
    engine::ResetRegistry::ResetAll();
    // Level 32 counts as granted without a prompt, while on 33 nobody has answered one, so the
    // permission is missing.
    engine::DeviceInfo::Instance().SetAndroidSdk(granted ? 32 : 33);
    NotificationManager& notifications = NotificationManager::Instance();
    notifications.InitNotification();
    // Posts one notification so that there is something to cancel; without the permission it must
    // still be there at the end.
    engine::NotificationCenter::SendNotification("t", "x", "mavo_push_high");
    // The deployment's badge setting is on in this product (the generated description).
    notifications.CheckAndConsumeNotificationReddot(true);
    // Four frames of 0.1 s reach 0.4 s, short of the delay; the three after the check reach 0.7 s,
    // past it.
    engine.RunFrames(4, 0.1f);
    EXPECT_EQ(engine::NotificationCenter::CancelAllCount(), 0) << "not before 0.5 s";
    engine.RunFrames(3, 0.1f);
    EXPECT_EQ(engine::NotificationCenter::CancelAllCount(), granted ? 1 : 0);
    EXPECT_EQ(engine::NotificationCenter::PostedCount(), granted ? 0 : 1);
  }
}

}  // namespace
}  // namespace mavo::sdk::framework
