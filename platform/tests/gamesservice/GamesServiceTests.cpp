// [GamesService] the device's games service: the run's player (--device games-player), sign-ins
// answered in the next frame, the player's server auth code, and a test's player until the reset.
#include "platform/gamesservice/GamesService.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceSettings.h"

namespace platform::gamesservice {
namespace {

class GamesServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::ResetRegistry::ResetAll(); }
  void TearDown() override {
    ASSERT_TRUE(engine::DeviceSettings::Apply("games-player", ""));  // the run's player is the process's
    engine.Settle();
    engine::ResetRegistry::ResetAll();
  }
  GamesService& service = GamesService::Instance();
  engine::Engine engine;
};

TEST_F(GamesServiceTest, ASignInAnswersInTheNextFrameAndSucceedsOnlyWithThePlayer) {
  struct Case {
    const char* player;
    SignInStatus status;
    const char* authCode;
  } cases[] = {{"P1", SignInStatus::Success, "dev-auth-P1"}, {"", SignInStatus::Failed, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.player);
    ASSERT_TRUE(engine::DeviceSettings::Apply("games-player", c.player));
    EXPECT_EQ(service.IsSignedIn(), *c.player != '\0');
    EXPECT_EQ(service.PlayerId(), c.player);
    EXPECT_EQ(service.ServerAuthCode(), c.authCode);
    std::optional<SignInStatus> silent, manual;
    service.Authenticate([&](SignInStatus s) { silent = s; });
    service.ManualAuthenticate([&](SignInStatus s) { manual = s; });
    EXPECT_FALSE(silent || manual) << "not in the asking frame";
    engine.Step(1.0f / 60);
    EXPECT_EQ(silent, c.status);
    EXPECT_EQ(manual, c.status);
  }
}

TEST_F(GamesServiceTest, ATestsPlayerLastsUntilTheResetAndALongIdIsRefused) {
  ASSERT_TRUE(engine::DeviceSettings::Apply("games-player", "P1"));
  service.SetPlayer("P2");
  EXPECT_EQ(service.PlayerId(), "P2");
  engine::ResetRegistry::ResetAll();
  EXPECT_EQ(service.PlayerId(), "P1") << "the run's player outlives a reset";
  std::string error;
  EXPECT_FALSE(engine::DeviceSettings::Apply("games-player", std::string(GamesService::kMaxPlayerIdLength + 1, 'x'), &error));
  EXPECT_NE(error.find("at most 64 characters"), std::string::npos) << error;
  EXPECT_EQ(service.PlayerId(), "P1");
}

}  // namespace
}  // namespace platform::gamesservice
