// [AreaWiring] the game's scene registration connects the foundation's hooks to the areas.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "framework/core/LegacySDKProxy.h"
#include "game/catalogue/CatalogueHooks.h"
#include "game/foundation/AreaHooks.h"
#include "game/integration/Analytics.h"
#include "game/integration/IntegrationHooks.h"
#include "game/play/LevelManager.h"
#include "game/progression/DailyTask.h"
#include "game/progression/ProgressionHooks.h"
#include "game/progression/UserInfoManager.h"
#include "game/startup/AreaWiring.h"
#include "game/startup/GameScene.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

class AreaWiringTest : public testing::FoundationTest {
 protected:
  // The hooks are shared by the whole executable and already installed before the tests start.
  // Clearing them here means that a hook found set later was connected by GameScene::Register, and
  // clearing Analytics leaves only this test's screen reports to compare.
  void SetUp() override {
    FoundationTest::SetUp();
    AreaHooks::Reset();
    Analytics::Reset();
  }
  void TearDown() override {
    Analytics::Reset();
    AreaWiring::Install();  // as the rest of the executable expects
    FoundationTest::TearDown();
  }
};

TEST_F(AreaWiringTest, RegisteringTheGameSceneConnectsEveryFoundationHookToItsArea) {
  GameScene::Register();
  // Stops the test when a hook is unset, because each of these four is called further down.
  ASSERT_TRUE(AreaHooks::ScreenShown && AreaHooks::IsVibrationOn && AreaHooks::IsNoAD && AreaHooks::IsEventOpen);

  Analytics::InitAnalytics();
  AreaHooks::ScreenShown("home", "MainView");
  EXPECT_EQ(Analytics::ScreenReports(), (std::vector<Analytics::ScreenReport>{{"home", "MainView"}}));

  UserInfoManager& users = UserInfoManager::Instance();
  EXPECT_FALSE(AreaHooks::IsVibrationOn()) << "before the settings record is loaded";
  users.InitLocalUserData();
  EXPECT_TRUE(AreaHooks::IsVibrationOn());
  // The record stores the opposite of what the hook answers: setting "disabled" to true must turn
  // IsVibrationOn to false.
  users.LocalUserData().SetIsDisableVibration(true);
  EXPECT_FALSE(AreaHooks::IsVibrationOn());

  EXPECT_FALSE(AreaHooks::IsNoAD());
  users.Data().SetPlayerNoAD(true, false);
  EXPECT_TRUE(AreaHooks::IsNoAD());

  EXPECT_TRUE(AreaHooks::IsEventOpen()) << "switches are on by default";
  // Of the three switches only isOpenEvent is false, so the change seen below shows that the hook
  // reads that one and not a neighbour.
  mavo::sdk::framework::LegacySDKProxy::SetRemoteValues(std::map<std::string, std::string>{
      {"function_remote_config", R"({"isOpenAtlasSystem": true, "isOpenEvent": false, "isOpenTask": true})"}});
  // Records are cached by type; the first successful fetch reads them again.
  mavo::sdk::framework::LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Invoke(true);
  EXPECT_FALSE(AreaHooks::IsEventOpen());
}

TEST_F(AreaWiringTest, TheLowerAreasReadAndReachTheAreasAboveThroughTheirHooks) {
  GameScene::Register();
  UserInfoManager& users = UserInfoManager::Instance();
  users.InitLocalUserData();
  users.Data().SetPlayerLevel(7, false);
  // The level is written on the player's data and read back through the catalogue's hook, so 7 can
  // only come from the live record.
  EXPECT_EQ(CatalogueHooks::PlayerLevel(), 7);

  EXPECT_EQ(IntegrationHooks::LevelEndSuccessNum(), 100) << "the remote default";
  // Written through the hook, then read both from the local record and through the reading hook: 3
  // in both places shows that the two hooks work on the same stored value.
  IntegrationHooks::SetLevelEndSuccessCount(3);
  EXPECT_EQ(users.LocalUserData().LevelEndSuccessCount(), 3);
  EXPECT_EQ(IntegrationHooks::LevelEndSuccessCount(), 3);

  auto task = std::make_shared<DailyTask>();
  ProgressionHooks::TaskCompletedInLevel(task);
  // Compares the pointers, so the level manager must hold this very task and not an equal copy.
  EXPECT_EQ(LevelManager::Instance().ThisLevelCompletedTask, task);
  EXPECT_FALSE(ProgressionHooks::CloseWinScreen()) << "no win screen is shown";
}

}  // namespace
}  // namespace game
