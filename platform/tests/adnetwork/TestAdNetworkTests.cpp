// The local ad network: loads fill after their latency, ads are full-screen screens in the scene,
// a rewarded ad grants only when watched to the end, and results always arrive in a later frame.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/adnetwork/TestAdNetwork.h"

namespace platform::adnetwork {
namespace {

class TestAdNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::ResetRegistry::ResetAll(); }
  void TearDown() override {
    engine.Settle();
    engine::ResetRegistry::ResetAll();
  }
  void Frames(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += 0.1f) engine.Step(0.1f);
  }
  TestAdNetwork& ads = TestAdNetwork::Instance();
  engine::Engine engine;
};

TEST_F(TestAdNetworkTest, LoadsFillAfterTheirLatencyAndOnlyAsConfigured) {
  ASSERT_TRUE(ads.ApplySetting("ads-latency", "1.5"));
  ASSERT_TRUE(ads.ApplySetting("ads-fill", "rewarded"));
  EXPECT_FALSE(ads.IsReady(AdFormat::Rewarded));  // nothing before the network is up
  ads.Initialize();
  Frames(1.2f);
  EXPECT_FALSE(ads.IsReady(AdFormat::Rewarded));
  Frames(0.5f);
  EXPECT_TRUE(ads.IsReady(AdFormat::Rewarded));
  EXPECT_FALSE(ads.IsReady(AdFormat::Interstitial));
}

TEST_F(TestAdNetworkTest, ANetworkSetNotToInitialiseStaysDown) {
  ASSERT_TRUE(ads.ApplySetting("ads-init", "0"));
  ads.Initialize();
  EXPECT_FALSE(ads.IsInitialized());
}

TEST_F(TestAdNetworkTest, ARewardedAdGrantsOnlyWhenWatchedToTheEnd) {
  struct Case {
    float watched;
    bool rewarded;
  };
  for (Case c : {Case{1.0f, false}, Case{5.2f, true}}) {
    SCOPED_TRACE(c.watched);
    engine::ResetRegistry::ResetAll();
    ads.GetSettings().loadLatency = 0;
    ads.GetSettings().adDuration = 5;
    ads.Initialize();
    engine.Step(0.1f);
    ASSERT_TRUE(ads.IsReady(AdFormat::Rewarded));
    std::optional<bool> result;
    ads.Show(AdFormat::Rewarded, "main_hint", [&](bool rewarded) { result = rewarded; });
    engine::GameObject* screen = engine::FindObject("TestAdScreen");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Find("Card/Title")->GetComponent<engine::Text>()->text, "Test ad");
    Frames(c.watched);
    // The close button is the player's way out of the ad.
    screen->Find("Card/CloseButton")->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_FALSE(result.has_value());  // delivered in a later frame, never inside the click
    engine.Step(0.1f);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, c.rewarded);
    EXPECT_FALSE(ads.IsShowing());
    EXPECT_EQ(ads.ShowCount(AdFormat::Rewarded), 1);
    engine.Step(0.1f);
    EXPECT_TRUE(ads.IsReady(AdFormat::Rewarded));  // spent, then loaded again
  }
}

TEST_F(TestAdNetworkTest, ShowingWithoutALoadedAdOrWithShowFailureReportsFailure) {
  ads.GetSettings().loadLatency = 0;
  ads.Initialize();
  std::optional<bool> early;
  ads.Show(AdFormat::Interstitial, "main_win", [&](bool shown) { early = shown; });  // still loading
  engine.Step(0.1f);
  EXPECT_EQ(early, std::optional<bool>(false));
  ASSERT_TRUE(ads.ApplySetting("ads-show-fail", "1"));
  engine.Step(0.1f);
  ASSERT_TRUE(ads.IsReady(AdFormat::Interstitial));
  std::optional<bool> failed;
  ads.Show(AdFormat::Interstitial, "main_win", [&](bool shown) { failed = shown; });
  engine.Step(0.1f);
  EXPECT_EQ(failed, std::optional<bool>(false));
  EXPECT_EQ(engine::FindObject("TestAdScreen"), nullptr);
}

TEST_F(TestAdNetworkTest, AnInterstitialClosedEarlyStillCountsAsShown) {
  ads.GetSettings().loadLatency = 0;
  ads.Initialize();
  engine.Step(0.1f);
  std::optional<bool> shown;
  ads.Show(AdFormat::Interstitial, "main_win", [&](bool ok) { shown = ok; });
  EXPECT_EQ(ads.ShowingPlacement(), "main_win");
  ads.CloseAd();
  engine.Step(0.1f);
  EXPECT_EQ(shown, std::optional<bool>(true));
}

TEST_F(TestAdNetworkTest, BadSettingsAreRefusedWithAMessage) {
  for (auto [key, value] : {std::pair{"ads-latency", "-1"}, {"ads-latency", "soon"}, {"ads-fill", "some"},
                            {"ads-show-fail", "yes"}, {"ads-colour", "1"}}) {
    std::string error;
    EXPECT_FALSE(ads.ApplySetting(key, value, &error)) << key << "=" << value;
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  EXPECT_FALSE(ads.ApplySetting("width", "720", &error)) << "a device fact is not the network's";
  // The keys reach the network through the run's --device settings.
  ASSERT_TRUE(engine::DeviceSettings::ApplyAssignment("ads-fill=none", &error)) << error;
  EXPECT_FALSE(ads.GetSettings().fillRewarded);
  EXPECT_FALSE(ads.GetSettings().fillInterstitial);
}

}  // namespace
}  // namespace platform::adnetwork
