// [JixGameProtocol] The game's answers to the framework: its delegates, the player's progress, an
// account delegate that never objects, and the package root with the game-service package.
#include <gtest/gtest.h>

#include <memory>

#include "framework/gameservices/GameServicePackage.h"
#include "game/integration/JixGameProtocol.h"
#include "game/progression/UserInfoManager.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

namespace fw = mavo::sdk::framework;

using JixGameProtocolTest = testing::FoundationTest;

TEST_F(JixGameProtocolTest, TheProtocolHandsOutTheGamesDelegatesAndNoCrashMonitor) {
  const auto& protocol = JixGameProtocol::Instance();
  ASSERT_NE(protocol, nullptr);
  // Repeated calls hand out the same object. The attribute and account delegates are compared by
  // address with their own singletons, while the ads, analytics and migration delegates only have
  // to exist.
  EXPECT_EQ(protocol, JixGameProtocol::Instance());
  EXPECT_EQ(protocol->GameAttributeDelegate(), &JixGameAttribute::Instance());
  EXPECT_EQ(protocol->AccountAuthDelegate(), &MyAccountAuthDelegate::Instance());
  EXPECT_NE(protocol->AdsSpecDelegate(), nullptr);
  EXPECT_NE(protocol->AnalyticsDelegate(), nullptr);
  EXPECT_NE(protocol->MigrationDelegate(), nullptr);
  EXPECT_EQ(protocol->CrashMonitor(), nullptr);
}

TEST_F(JixGameProtocolTest, ThePlayersProgressIsZeroWithoutThePlayerAndHisOwnOnceLoaded) {
  const JixGameAttribute& attribute = JixGameAttribute::Instance();
  // The zeros below prove something only while no player exists, so the test stops here if an
  // earlier step has already created one.
  ASSERT_FALSE(UserInfoManager::HasInstance());
  EXPECT_EQ(attribute.Level(), 0);
  EXPECT_EQ(attribute.BestLevel(), 0);
  EXPECT_EQ(attribute.LevelName(), "0");

  UserInfoManager& users = UserInfoManager::Instance();
  users.InitLocalUserData();
  // The attribute reference was taken before the player existed and now gives his values, so it
  // reads them on each call and keeps no copy.
  EXPECT_EQ(attribute.Level(), users.Level());
  // The best level comes from the saved play level, not from the current level that Level and
  // LevelName report.
  EXPECT_EQ(attribute.BestLevel(), users.Data().PlayLevel());
  EXPECT_EQ(attribute.LevelName(), std::to_string(users.Level()));
}

TEST_F(JixGameProtocolTest, EveryAccountChangeGoesAheadAtOnce) {
  MyAccountAuthDelegate& accounts = MyAccountAuthDelegate::Instance();
  const fw::AccountAuth auth;
  const fw::MavoUser user;
  // All eight calls are made while the list is built, before the first answer is checked, and no
  // frame runs in between. A delegate that waited for anything would show up as unfinished.
  for (const engine::Task<bool>& answer :
       {accounts.OnLogin(auth), accounts.OnLogout(user), accounts.OnAnonymousLogout(user), accounts.OnAnonymousLogin(auth),
        accounts.OnConflict(), accounts.OnAutoTransition(fw::TransitionInfo{}),
        accounts.OnSwitch(fw::AccountSwitchContext{}), accounts.OnAccountDeleted()}) {
    ASSERT_TRUE(answer.IsSucceeded()) << "complete without a frame";
    EXPECT_TRUE(answer.Result());
  }
  const auto credentials = accounts.BuildSupportedAuthCredentialDelegates();
  ASSERT_TRUE(credentials.IsSucceeded());
  // The game offers exactly one way to sign in. The size is asserted first because the next line
  // reads element 0.
  ASSERT_EQ(credentials.Result().size(), 1u);
  EXPECT_EQ(credentials.Result()[0]->Type(), fw::AuthType::Game);
}

TEST_F(JixGameProtocolTest, TheRootsOneChildIsTheGameServicePackage) {
  auto root = std::make_shared<JixGameRoot>(0);
  EXPECT_EQ(root->Priority(), 0);
  ASSERT_EQ(root->Children().size(), 1u);
  // The package is looked up by its type and must be the very object in the child list, not a
  // second instance made for the caller.
  const auto service = root->ObtainPackage<fw::gameservices::GameServicePackage>();
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service, root->Children()[0]);
}

}  // namespace
}  // namespace game
