// [AreaWiring] the game's scene registration connects the foundation's hooks to the areas.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "framework/core/LegacySDKProxy.h"
#include "game/foundation/AreaHooks.h"
#include "game/integration/Analytics.h"
#include "game/progression/UserInfoManager.h"
#include "game/startup/AreaWiring.h"
#include "game/startup/GameScene.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

class AreaWiringTest : public testing::FoundationTest {
 protected:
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
  ASSERT_TRUE(AreaHooks::ScreenShown && AreaHooks::IsVibrationOn && AreaHooks::IsNoAD && AreaHooks::IsEventOpen);

  Analytics::InitAnalytics();
  AreaHooks::ScreenShown("home", "MainView");
  EXPECT_EQ(Analytics::ScreenReports(), (std::vector<Analytics::ScreenReport>{{"home", "MainView"}}));

  UserInfoManager& users = UserInfoManager::Instance();
  EXPECT_FALSE(AreaHooks::IsVibrationOn()) << "before the settings record is loaded";
  users.InitLocalUserData();
  EXPECT_TRUE(AreaHooks::IsVibrationOn());
  users.LocalUserData().SetIsDisableVibration(true);
  EXPECT_FALSE(AreaHooks::IsVibrationOn());

  EXPECT_FALSE(AreaHooks::IsNoAD());
  users.Data().SetPlayerNoAD(true, false);
  EXPECT_TRUE(AreaHooks::IsNoAD());

  EXPECT_TRUE(AreaHooks::IsEventOpen()) << "switches are on by default";
  mavo::sdk::framework::LegacySDKProxy::SetRemoteValues(std::map<std::string, std::string>{
      {"function_remote_config", R"({"isOpenAtlasSystem": true, "isOpenEvent": false, "isOpenTask": true})"}});
  // Records are cached by type; the first successful fetch reads them again.
  mavo::sdk::framework::LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Invoke(true);
  EXPECT_FALSE(AreaHooks::IsEventOpen());
}

}  // namespace
}  // namespace game
