// The facade's ads controller: its three unit observers raise the facade's ad dispatchers, on the
// main thread whatever thread the engine raised the event on, with the unit's own id.
#include "framework/core/LegacyAdsController.h"

#include <gtest/gtest.h>

#include "framework/core/LegacySDKProxy.h"
#include "framework/tests/core/ads/AdsTestSupport.h"

namespace mavo::sdk::framework {
namespace {

using testing::Delivery;
using testing::ScriptedEvent;
using C = LegacySDKProxy::Callbacks;

// Plugs the scripted ad SDK into the ads service and keeps what the dispatchers raised in one
// list. Because all holders append to the same list, a single comparison checks names, unit ids,
// order and thread together.
class LegacyAdsControllerTest : public testing::AdsTest {
 protected:
  LegacyAdsControllerTest() {
    service.units = &sdk;
    // Raising on the SDK's thread is what gives the main-thread check its force: with delivery on
    // the main thread, a controller that passed events straight through would pass too.
    sdk.delivery = Delivery::SdkThread;
  }
  std::shared_ptr<testing::ScriptedInterstitial> Inter() {
    return sdk.Interstitial(service.AdsProfile()->GetInterstitialId()->Id());
  }
  // What the holders heard, each with the unit id and whether it came on the main thread.
  std::vector<std::string> heard;
  // Subscribes a recorder to one holder. The thread is looked up when the holder is raised, and a
  // wrong one adds " off-main" to the entry, so the exact comparison in the test fails. The name
  // is captured by value because the parameter is gone by the time the holder is raised.
  void Hear(MulticastAction<AdsBundle>& holder, std::string name) {
    holder.Add([this, name](AdsBundle b) {
      heard.push_back(name + " " + b.AdUnitId + (engine.IsMainThread() ? "" : " off-main"));
    });
  }
};

TEST_F(LegacyAdsControllerTest, UnitEventsReachTheDispatchersOnTheMainThreadWithTheUnitsId) {
  auto controller = std::make_shared<LegacyAdsController>();
  controller->ProcessAdsManagerReady(true);
  Run(0.1);
  ASSERT_EQ(controller->InterstitialAds(), Inter());
  ASSERT_EQ(controller->RewardedAds(), sdk.Rewarded());

  Hear(C::AdsExt::OnInterstitialLoaded, "iLoaded");
  Hear(C::AdsExt::OnInterstitialLoadFailed, "iLoadFailed");
  Hear(C::AdsExt::OnInterstitialDisplayFailed, "iDisplayFailed");
  Hear(C::AdsExt::OnInterstitialDisplayed, "iDisplayed");
  Hear(C::AdsExt::OnInterstitialClicked, "iClicked");
  Hear(C::AdsExt::OnInterstitialClosed, "iClosed");
  Hear(C::AdsExt::OnRewardedLoaded, "rLoaded");
  Hear(C::AdsExt::OnRewardedLoadFailed, "rLoadFailed");
  Hear(C::AdsExt::OnRewardedDisplayFailed, "rDisplayFailed");
  Hear(C::AdsExt::OnRewardedDisplayed, "rDisplayed");
  Hear(C::AdsExt::OnRewardedClicked, "rClicked");
  Hear(C::AdsExt::OnRewardedClosed, "rClosed");
  int plainClosed = 0;
  // This holder passes no bundle, so it can only be counted. One Hidden event on the interstitial
  // must raise it once, next to the AdsExt holder that carries the unit id.
  C::Ads::OnInterstitialADClosed.Add([&] { ++plainClosed; });

  // Seven events go to each of the two units, but six entries per unit are expected: Hidden is
  // heard as "Closed", and Rewarded adds no entry to these holders.
  const std::vector<ScriptedEvent> events{ScriptedEvent::Loaded,  ScriptedEvent::LoadFailed,
                                          ScriptedEvent::DisplayFailed, ScriptedEvent::Displayed,
                                          ScriptedEvent::Clicked, ScriptedEvent::Hidden,
                                          ScriptedEvent::Rewarded};
  for (ScriptedEvent event : events) Inter()->Raise(event);
  for (ScriptedEvent event : events) sdk.Rewarded()->Raise(event);
  // The events were raised on another thread, so the main thread needs these frames to pick them
  // up before the list is read.
  Run(0.2);
  const std::string i = Inter()->AdUnitId().Id();
  EXPECT_EQ(heard, (std::vector<std::string>{"iLoaded " + i, "iLoadFailed " + i, "iDisplayFailed " + i,
                                             "iDisplayed " + i, "iClicked " + i, "iClosed " + i, "rLoaded rewarded-1", "rLoadFailed rewarded-1",
                                             "rDisplayFailed rewarded-1", "rDisplayed rewarded-1",
                                             "rClicked rewarded-1", "rClosed rewarded-1"}));
  EXPECT_EQ(plainClosed, 1);
}

TEST_F(LegacyAdsControllerTest, TheObserversAreNamedAndABundleWithoutAUnitHasNoId) {
  EXPECT_EQ(LegacyAdsController::BannerObserverInstance()->Name(), "LegacyAdsImplBannerObserver");
  EXPECT_EQ(LegacyAdsController::InterstitialObserverInstance()->Name(), "LegacyAdsImplInterstitialObserver");
  EXPECT_EQ(LegacyAdsController::RewardedObserverInstance()->Name(), "LegacyAdsImplRewardedObserver");
  // The id comes from the unit, not from the bundle's own AdUnitId: "given" is passed over both
  // times. A null unit gives "unknown", and the native unit gives "native-1".
  EXPECT_EQ(LegacyAdsController::ExtractAdUnitId(AdsBundle{"given", {}, {}, nullptr}), "unknown");
  EXPECT_EQ(LegacyAdsController::ExtractAdUnitId(AdsBundle{"given", {}, {}, sdk.Native()}), "native-1");
  // Vectors compare element by element, so this fixes the order of the supported types as well as
  // their presence.
  std::vector<AdType> expected{AdType::Interstitial, AdType::Native, AdType::Rewarded, AdType::Banner};
  EXPECT_EQ(LegacyAdsController().SupportedAdTypes(), expected);
}

}  // namespace
}  // namespace mavo::sdk::framework
