// The rewarded-ad gate on the local ad network: the 0.5 s poll, one fallback interstitial per
// request, cancel, and results that arrive after the request ended.
#include <gtest/gtest.h>

#include "game/play/ADUtil.h"
#include "game/play/views/ADLoadingView.h"
#include "game/progression/views/TipView.h"
#include "game/tests/play/PlayFixture.h"

namespace game {
namespace {

using platform::adnetwork::AdFormat;
using platform::adnetwork::TestAdNetwork;

// Drives the rewarded-ad gate frame by frame and counts which of its two callbacks runs. A test
// brings the ad network up with a chosen fill, opens the gate through a request, advances the
// clock past a poll and then closes whatever ad is showing. Each test starts with both counters at
// zero, so they show whether a request ended in a reward, a cancel or neither. The ad network has
// to be up before the request, except where its absence is what is tested.
class ADLoadingViewTest : public testing::PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    // Rewarded ads last one second here, so watching for 1.1 s earns the reward and 0.2 s does
    // not.
    TestAdNetwork::Instance().GetSettings().adDuration = 1;
  }
  // The category becomes the placement name: main_hint shows as "main_hint" on a rewarded ad and
  // as "fallback_main_hint" on the interstitial.
  void Request(ERadsCategory category = ERadsCategory::main_hint) {
    ADUtil::ShowADLoadingView(category, [this] { ++rewards; }, [this] { ++cancels; });
  }
  bool GateOpen() const { return views->IsViewShow<ADLoadingView>(); }
  // Closing comes after the wait, so `seconds` decides whether a rewarded ad counts as watched;
  // the two frames after it let the result arrive and the gate close before anything is checked.
  void Watch(float seconds) {
    Seconds(seconds);
    TestAdNetwork::Instance().CloseAd();
    Step();
    Step();
  }
  TestAdNetwork& ads() { return TestAdNetwork::Instance(); }
  int rewards = 0;
  int cancels = 0;
};

TEST_F(ADLoadingViewTest, ALoadedRewardedAdShowsAtTheFirstPollAndItsRewardRunsOnce) {
  AdsUp();
  Request();
  ASSERT_TRUE(GateOpen());
  float waited = 0;
  // The one-second cap keeps a gate that never shows an ad from hanging the test.
  while (!ads().IsShowing() && waited < 1) {
    Step(0.05f);
    waited += 0.05f;
  }
  ASSERT_TRUE(ads().IsShowing());
  // The small margin absorbs float error from adding up 0.05 steps.
  EXPECT_LE(waited, 0.5f + 1e-3f);
  EXPECT_EQ(ads().ShowingPlacement(), "main_hint");
  Watch(1.1f);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(cancels, 0);
  EXPECT_FALSE(GateOpen());
  EXPECT_EQ(ads().ShowCount(AdFormat::Interstitial), 0);  // no fallback was tried
}

TEST_F(ADLoadingViewTest, ARewardedAdLeftEarlyRunsNeitherAction) {
  AdsUp();
  Request();
  // Eleven steps of 0.05 s, just past the first poll at 0.5 s.
  Seconds(0.55f);
  ASSERT_TRUE(ads().IsShowing());
  Watch(0.2f);
  // Both counters only go up, so a zero sum means neither action ran.
  EXPECT_EQ(rewards + cancels, 0);
  EXPECT_FALSE(GateOpen());
}

TEST_F(ADLoadingViewTest, WithoutARewardedAdOneFallbackInterstitialEarnsTheReward) {
  AdsUp("interstitial");
  Request();
  Seconds(0.55f);
  ASSERT_TRUE(ads().IsShowing());
  EXPECT_EQ(ads().ShowingPlacement(), "fallback_main_hint");
  // Unlike a rewarded ad, the interstitial pays out even when closed after a moment.
  Watch(0.1f);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(cancels, 0);
  EXPECT_FALSE(GateOpen());
}

TEST_F(ADLoadingViewTest, WithNothingLoadedPollingWaitsForARewardedAdWithoutASecondFallback) {
  AdsUp("none");
  Request();
  Seconds(2);
  EXPECT_TRUE(GateOpen());
  EXPECT_EQ(ads().ShowCount(AdFormat::Interstitial), 0);
  ASSERT_TRUE(ads().ApplySetting("ads-fill", "all"));
  // The interstitial is loaded too, so a second fallback would have an ad to show and would be
  // caught by the count below.
  ads().Load(AdFormat::Interstitial);
  ads().Load(AdFormat::Rewarded);
  // The next poll after the unit's keeper found it loaded.
  ASSERT_TRUE(FramesUntil([&] { return ads().IsShowing(); }));
  EXPECT_EQ(ads().ShowingPlacement(), "main_hint");
  Watch(1.1f);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(ads().ShowCount(AdFormat::Interstitial), 0);
}

TEST_F(ADLoadingViewTest, AWaitWithNoAdToFillEndsWithTheCancelAndTheLoadFailedTip) {
  AdsUp("none");
  Request();
  Seconds(ADLoadingView::kGiveUpSeconds - 0.5f);
  ASSERT_TRUE(GateOpen());
  EXPECT_FALSE(views->IsViewShow<TipView>());
  Seconds(0.6f);
  EXPECT_FALSE(GateOpen()) << "no endless wait";
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(rewards, 0);
  EXPECT_TRUE(views->IsViewShow<TipView>());
  EXPECT_EQ(Last("rads_load_cancel"), nullptr) << "the player did not cancel";

  // The next request waits its own full time.
  Request();
  // Time left over from the first request would close this gate early; the next 1.1 s carries it
  // 0.1 s past its own limit.
  Seconds(ADLoadingView::kGiveUpSeconds - 1);
  EXPECT_TRUE(GateOpen());
  Seconds(1.1f);
  EXPECT_EQ(cancels, 2);
}

TEST_F(ADLoadingViewTest, CancelSendsTheEventAndRunsOnlyTheCancelAction) {
  AdsUp("none");
  Request(ERadsCategory::main_continue);
  auto* gate = views->GetView<ADLoadingView>();
  ASSERT_NE(gate, nullptr);
  EXPECT_FALSE(gate->IsCancelShown());
  Seconds(0.55f);
  EXPECT_TRUE(gate->IsCancelShown());
  gate->CancelADLoading();
  gate->CancelADLoading();  // a second press of a closing screen
  Step();
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(rewards, 0);
  EXPECT_FALSE(GateOpen());
  const auto* cancel = Last("rads_load_cancel");
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(Analytics::ParameterOf(*cancel, "item_category"), "main_continue");
}

TEST_F(ADLoadingViewTest, ALateSuccessAfterACancelRunsNothingAndTheNextRequestStartsClean) {
  AdsUp("interstitial");
  Request();
  Seconds(0.55f);
  ASSERT_TRUE(ads().IsShowing());  // the fallback is pending
  views->GetView<ADLoadingView>()->CancelADLoading();
  Watch(0.1f);  // the interstitial closes with success after the cancel
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(rewards, 0);

  // The unit's keeper loads the interstitial again.
  ASSERT_TRUE(FramesUntil([] { return mavo::sdk::framework::LegacySDKProxy::IsInterstitialAdReady(); }));
  Request();
  Seconds(0.55f);
  ASSERT_TRUE(ads().IsShowing());
  EXPECT_EQ(ads().ShowingPlacement(), "fallback_main_hint");  // a new request may fall back again
  Watch(0.1f);
  EXPECT_EQ(rewards, 1);
}

TEST_F(ADLoadingViewTest, WithTheAdsLayerDownTheCancelRunsAndTheLoadFailedTipShows) {
  // Without AdsUp there is nothing to poll for, and the request ends within a frame instead of
  // waiting out the give-up time.
  Request();
  Step();
  EXPECT_FALSE(GateOpen());
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(rewards, 0);
  EXPECT_TRUE(views->IsViewShow<TipView>());
}

}  // namespace
}  // namespace game
