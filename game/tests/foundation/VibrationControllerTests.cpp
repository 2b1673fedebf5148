/*
 * Checks that the vibration controller hands each kind of haptic to the engine once, and that the
 * player's settings record decides whether anything plays. The haptics layer keeps global state,
 * so the fixture resets it around every test and the cases read the recorded events back from it.
 * A test loads the settings record first when it expects a kind to play, then obtains the
 * controller.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/Haptics.h"
#include "game/foundation/VibrationController.h"
#include "game/progression/UserInfoManager.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

using engine::HapticCall;
using engine::HapticType;
using Kinds = std::vector<HapticType>;

class VibrationControllerTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    engine::Haptics::Reset();
  }
  void TearDown() override {
    FoundationTest::TearDown();
    // Resetting after the base teardown also clears whatever haptic calls that teardown may cause.
    engine::Haptics::Reset();
  }
  static void PlayEveryKind(VibrationController& v) {
    v.Vibration_Selection();
    v.Vibration_Success();
    v.Vibration_Warning();
    v.Vibration_Failure();
    v.Vibration_LightImpact();
    v.Vibration_MediumImpact();
    v.Vibration_HeavyImpact();
  }
  static int PlayCalls() {
    int count = 0;
    // The comparison adds 1 for a Play event and 0 for one with a different call.
    for (const auto& e : engine::Haptics::Events()) count += e.call == HapticCall::Play;
    return count;
  }
};

TEST_F(VibrationControllerTest, EachOperationPlaysItsKindOnceAndCreationPreparesTheEngine) {
  UserInfoManager::Instance().InitLocalUserData();
  VibrationController& v = VibrationController::Instance();
  EXPECT_TRUE(engine::Haptics::IsPrepared());
  PlayEveryKind(v);
  // The kind is passed as an argument here, so LightImpact is expected twice: seven named
  // operations plus this one make eight deliveries.
  v.Vibration(HapticType::LightImpact);
  EXPECT_EQ(engine::Haptics::Delivered(),
            (Kinds{HapticType::Selection, HapticType::Success, HapticType::Warning, HapticType::Failure,
                   HapticType::LightImpact, HapticType::MediumImpact, HapticType::HeavyImpact,
                   HapticType::LightImpact}));
  VibrationController::Reset();
  EXPECT_FALSE(engine::Haptics::IsPrepared()) << "the controller releases the engine when it goes";
}

TEST_F(VibrationControllerTest, WithVibrationOffNothingReachesTheHaptics) {
  UserInfoManager::Instance().InitLocalUserData();
  UserInfoManager::Instance().LocalUserData().SetIsDisableVibration(true);
  VibrationController& v = VibrationController::Instance();
  PlayEveryKind(v);
  EXPECT_EQ(PlayCalls(), 0);

  UserInfoManager::Instance().LocalUserData().SetIsDisableVibration(false);
  v.Vibration_MediumImpact();
  EXPECT_EQ(engine::Haptics::Delivered(), Kinds{HapticType::MediumImpact}) << "read again at every call";
}

TEST_F(VibrationControllerTest, BeforeTheSettingsRecordIsLoadedNothingPlays) {
  // Stops the test if a record is already loaded, since a count of zero would then say nothing
  // about the unloaded case.
  ASSERT_FALSE(UserInfoManager::Instance().IsLoaded());
  PlayEveryKind(VibrationController::Instance());
  EXPECT_EQ(PlayCalls(), 0);
}

}  // namespace
}  // namespace game
