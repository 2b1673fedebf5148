/*
 * Runs GameMgr's start-up in a small scene and checks both halves of it: the numbered steps, one a
 * frame, and the steps that wait for the framework. Where a test needs outside state such as a
 * sign-in, a latency or debug mode at launch, it sets that first, then calls StartGameScene and
 * runs frames by hand. The evidence comes from the captured log and from the state of the shared
 * managers. The last two tests follow debug mode from MavoSettings into the device record, once
 * after and once before that record is loaded.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/core/Log.h"
#include "engine/device/Permission.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/loader/LayoutLoader.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/settings/MavoSettings.h"
#include "game/collections/AtlasLocalData.h"
#include "game/collections/EventManager.h"
#include "game/foundation/DebugToolsGate.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/startup/GameMgr.h"
#include "game/foundation/ViewMgr.h"
#include "game/integration/Analytics.h"
#include "game/integration/RevaRUVService.h"
#include "game/progression/GlorySystem.h"
#include "game/progression/RankManager.h"
#include "game/progression/TaskManager.h"
#include "game/progression/UserInfoManager.h"
#include "platform/crashlytics/Crashlytics.h"
#include "platform/firebaseapp/FirebaseApp.h"
#include "platform/auth/FirebaseAuth.h"
#include "game/startup/GameMgr.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

using mavo::sdk::framework::LegacySDKProxy;
using mavo::sdk::framework::MavoSettings;

// The game scene's root objects without the splash: the screen manager and the start-up root.
class StartupSequenceTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    LegacySDKProxy::SetIsDebug(true);  // a debug build: the step lines reach the log
  }
  // Called from the tests and not from SetUp, so that a test can arrange sign-in, latency or debug
  // mode before GameMgr exists. The ViewMgr is created first because step 2 of the sequence starts
  // it.
  void StartGameScene() {
    engine::GameObject* root = engine::GameObject::Create("UIRoot");
    root->AddComponent<engine::Canvas>();
    root->AddComponent<ViewMgr>();
    engine::GameObject::Create("GameMgr")->AddComponent<GameMgr>();
  }
  void Frame() {
    engine.DrainWorkers();
    engine.Step(1.0f / 60);
  }
  // The start-up step lines as "frame: step".
  std::vector<std::string> Steps() const {
    // Keeps what follows the tag: "[GameMgr]::startup frame 3: RequestNotification" becomes "3:
    // RequestNotification". Lines without the tag are passed over.
    std::vector<std::string> steps;
    const std::string tag = "[GameMgr]::startup frame ";
    for (const auto& line : log.Lines()) {
      auto at = line.text.find(tag);
      if (at != std::string::npos) steps.push_back(line.text.substr(at + tag.size()));
    }
    return steps;
  }

  engine::LogCapture log;
};

TEST_F(StartupSequenceTest, TheStepsRunOnePerFrameInOrderAndTheFrameworkStartsLast) {
  platform::firebase::FirebaseApp::Instance().SetLatency(10.0);  // the framework's environment check is slow
  StartGameScene();
  // Nine steps need nine frames; the three spare ones would expose a tenth step. Together they
  // last 0.2 s, far below the latency of 10, so the framework cannot be ready yet.
  for (int i = 0; i < 12; ++i) Frame();
  EXPECT_EQ(Steps(), (std::vector<std::string>{
                         "1: engine settings, culture, log, language",
                         "2: ViewMgr.InitViewMgr",
                         "3: RequestNotification",
                         "4: UserInfoManager.InitLocalUserData, EventManager.Init",
                         "5: preload GameConfigs/PackageLevelConfig",
                         "6: preload GameConfigs/GloryConfig",
                         "7: DifferenceLibraryManager.InitializeLibrary",
                         "8: GameLaunchInitPreFirebase",
                         "9: RevaRUVService.InitService",
                     }));
  EXPECT_TRUE(log.Contains("--- Target 33 Request Notification ---"));
  EXPECT_EQ(engine::Permission::Requested(), std::vector<std::string>{"android.permission.POST_NOTIFICATIONS"});
  EXPECT_TRUE(log.Contains("view cacheCount:11"));
  EXPECT_EQ(engine.Time().targetFrameRate, 60);
  EXPECT_TRUE(engine.RunInBackground());
  EXPECT_TRUE(UserInfoManager::Instance().IsLoaded());
  EXPECT_TRUE(RevaRUVService::Instance().IsInitServiceCalled());
  EXPECT_FALSE(GameMgr::IsSDKInited) << "the sequence does not wait for the framework";
  // Step 6 preloads the glory config, but the system itself starts with the framework-ready steps,
  // as the next test shows.
  EXPECT_FALSE(GlorySystem::IsInitialized());
}

TEST_F(StartupSequenceTest, TheFrameworkReadyStepsRunOnceWithTheSignedInPlayer) {
  platform::firebase::FirebaseAuth::Instance().SignIn("cloud-user-7");
  StartGameScene();
  // Stops at the frame that raises the flag, and the checks follow with no further frame: whatever
  // they ask for must be done by then.
  for (int i = 0; i < 60 && !GameMgr::IsSDKInited; ++i) Frame();
  ASSERT_TRUE(GameMgr::IsSDKInited);
  EXPECT_TRUE(FirebaseExtension::IsEnable());
  auto& crash = platform::firebase::Crashlytics::Instance();
  EXPECT_TRUE(crash.UncaughtExceptionsFatal());
  const UserInfoManager& users = UserInfoManager::Instance();
  EXPECT_EQ(crash.CustomKeys(), (std::map<std::string, std::string>{{"coin", std::to_string(users.Gold())},
                                                                   {"level", std::to_string(users.Level())}}));
  EXPECT_TRUE(Analytics::IsInited());
  EXPECT_EQ(UserInfoManager::Instance().Data().UDID(), "cloud-user-7");
  EXPECT_TRUE(GlorySystem::IsInitialized());
  EXPECT_TRUE(RankManager::IsInitialized());
  EXPECT_TRUE(AtlasLocalData::HasInstance() && AtlasLocalData::Instance().IsInitialized());
  EXPECT_TRUE(TaskManager::IsInitialized());
  EXPECT_EQ(log.Count("RevaRUV init: Success"), 1);
  // Only the first InitService acts.
  RevaRUVService::Instance().InitService([] { FAIL() << "a second completion action ran"; });
  // Gives a second action that was wrongly accepted 60 frames in which to run and fail the test.
  for (int i = 0; i < 60; ++i) Frame();
}

TEST_F(StartupSequenceTest, WithNobodySignedInThePlayerRecordKeepsItsStoredId) {
  UserInfoManager::Instance().InitLocalUserData();
  UserInfoManager::Instance().Data().SetPlayerID("stored-id", true);
  engine.Settle();
  // Called directly, without a scene; with nobody signed in there is no cloud id to take the place
  // of the stored one.
  GameMgr::GameLaunchInitAfterFirebase();
  EXPECT_EQ(UserInfoManager::Instance().Data().UDID(), "stored-id");
}

// Debug mode switches developer mode on, once; a later debug report leaves the player's choice alone.
TEST_F(StartupSequenceTest, DebugModeTurnsDeveloperModeOnAndShowsThePanel) {
  int panelShown = 0;
  DebugToolsGate::ShowDebugPanel = [&] { ++panelShown; };
  StartGameScene();
  for (int i = 0; i < 6; ++i) Frame();  // past the load of the device record
  LocalUserInfo& local = UserInfoManager::Instance().LocalUserData();
  EXPECT_FALSE(local.IsCheatModule());
  EXPECT_EQ(panelShown, 0);

  // No frame runs between Set and the checks, so the change must take effect inside the call.
  MavoSettings::Instance().DebugMode.Set(true);
  EXPECT_TRUE(local.IsCheatModule());
  EXPECT_TRUE(local.IsCheatUser());
  EXPECT_EQ(engine::Preferences::Instance().GetInt("Cheat_IsOpenCheat"), 1);
  EXPECT_EQ(panelShown, 1);

  local.SetIsCheatModule(false);  // the player switches it off on the debug page
  // Going off and on again makes a second report: the panel count rises to 2, while the player's
  // choice stays off.
  MavoSettings::Instance().DebugMode.Set(false);
  MavoSettings::Instance().DebugMode.Set(true);
  EXPECT_FALSE(local.IsCheatModule());
  EXPECT_EQ(panelShown, 2);
  MavoSettings::Instance().DebugMode.Set(false);
}

// A debug launch reports debug mode before the device record is loaded: the player's stored settings
// must survive it, not be replaced by a fresh record.
TEST_F(StartupSequenceTest, DebugModeAtLaunchWaitsForTheStoredDeviceRecord) {
  {
    // The inner scope ends this object before the game starts, so its setting can reach the game
    // just through storage; Settle lets the write finish.
    LocalUserInfo stored;
    stored.SetIsDisableVibration(true);
    engine.Settle();
  }
  MavoSettings::Instance().DebugMode.Set(true);
  StartGameScene();
  for (int i = 0; i < 6; ++i) Frame();
  engine.Settle();
  LocalUserInfo& local = UserInfoManager::Instance().LocalUserData();
  EXPECT_TRUE(local.IsDisableVibration()) << "the stored setting was lost";
  EXPECT_TRUE(local.IsCheatModule());
  // Reads a second copy from storage, since the live object alone would not prove that the old
  // setting and the new flag were both saved.
  LocalUserInfo reread;
  ASSERT_TRUE(StorageTool::LoadClassFromLocal(reread));
  EXPECT_TRUE(reread.IsDisableVibration());
  EXPECT_TRUE(reread.IsCheatModule());
  MavoSettings::Instance().DebugMode.Set(false);
}

}  // namespace
}  // namespace game
