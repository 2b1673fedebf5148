// The ads controller over the scripted engine: which units it binds, the observers it hands them
// (and takes back from a unit it lets go), and the loaded flags it keeps.
#include "framework/core/ads/AdsController.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "framework/core/ads/FakeAds.h"
#include "framework/tests/core/ads/AdsTestSupport.h"

namespace mavo::sdk::framework {
namespace {

using testing::RecordingObserver;
using testing::ScriptedEvent;

// Lets a test choose which ad types the controller supports and makes GetRewarded callable from
// outside, so that a retry can be triggered by hand.
class TestController final : public AdsController {
 public:
  TestController(std::shared_ptr<AdsLifecycleObserver> banner, std::shared_ptr<AdsLifecycleObserver> interstitial,
                 std::shared_ptr<AdsLifecycleObserver> rewarded, std::vector<AdType> types)
      : AdsController(std::move(banner), std::move(interstitial), std::move(rewarded)), _types(std::move(types)) {}
  std::vector<AdType> SupportedAdTypes() const override { return _types; }
  using AdsController::GetRewarded;

 private:
  std::vector<AdType> _types;
};

// Wires the controller to an ads service that hands out units of the scripted engine. Each
// observer slot gets its own recorder, so the counts show which observer heard an event.
class AdsControllerTest : public testing::AdsTest {
 protected:
  AdsControllerTest() { service.units = &sdk; }
  // Initialize only starts the binding; the short run afterwards lets it finish, so the returned
  // controller already holds its units if the service could give them.
  std::shared_ptr<TestController> Make(std::vector<AdType> types = {AdType::Interstitial, AdType::Native,
                                                                     AdType::Rewarded}) {
    auto controller = std::make_shared<TestController>(banner, interstitial, rewarded, std::move(types));
    controller->Initialize({});
    Run(0.1);
    return controller;
  }
  std::shared_ptr<RecordingObserver> banner = std::make_shared<RecordingObserver>("banner");
  std::shared_ptr<RecordingObserver> interstitial = std::make_shared<RecordingObserver>("interstitial");
  std::shared_ptr<RecordingObserver> rewarded = std::make_shared<RecordingObserver>("rewarded");
  // The profile's interstitial unit, as the service hands it out.
  std::shared_ptr<testing::ScriptedInterstitial> Inter() {
    return sdk.Interstitial(service.AdsProfile()->GetInterstitialId()->Id());
  }
  // The profile may name no native unit, and then the id "native-1" is used.
  std::shared_ptr<testing::ScriptedNativeInterstitial> Native() {
    auto id = service.AdsProfile()->GetNativeInterstitialId();
    return sdk.Native(id ? id->Id() : "native-1");
  }
  engine::LogCapture log;
};

// Covers a controller's life with its units: it binds them, passes their events to the observers,
// follows their loaded state, and lets go of them at the end.
TEST_F(AdsControllerTest, BoundUnitsTellTheGivenObserversAndFeedTheLoadedFlags) {
  auto controller = Make();
  ASSERT_EQ(controller->InterstitialAds(), Inter());
  ASSERT_EQ(controller->NativeInterstitialAds(), Native());
  ASSERT_EQ(controller->RewardedAds(), sdk.Rewarded());
  Inter()->Raise(ScriptedEvent::Clicked);
  Native()->Raise(ScriptedEvent::Clicked);
  sdk.Rewarded()->Raise(ScriptedEvent::Rewarded);
  Run(0.1);
  // One click came from the interstitial and one from the native unit, which makes two on the same
  // observer.
  EXPECT_EQ(interstitial->Count("OnAdClicked"), 2) << "the interstitial observer hears both full-screen interstitials";
  EXPECT_EQ(rewarded->Count("OnAdRewarded"), 1);
  EXPECT_EQ(rewarded->Count("OnAdClicked"), 0);

  // Pairs each unit with the controller's query for it. The flag is checked as false first, so a
  // query that followed the wrong unit would be caught when an earlier one is set to loaded.
  for (auto [unit, flag] : {std::pair<std::shared_ptr<SingleAdsBase>, bool (AdsController::*)() const>{
                                Inter(), &AdsController::IsLoadedInterstitialAds},
                            {Native(), &AdsController::IsLoadedNativeInterstitialAds},
                            {sdk.Rewarded(), &AdsController::IsLoadedRewardedAds}}) {
    EXPECT_FALSE(((*controller).*flag)());
    unit->SetLoaded(true);
    EXPECT_TRUE(((*controller).*flag)()) << unit->TypeName();
  }

  // A controller that is gone leaves the units without its observers.
  controller.reset();
  // The unit lives on in the engine after the controller is gone. The count must stay at 2, which
  // shows that the observer was really taken off it.
  Inter()->Raise(ScriptedEvent::Clicked);
  Run(0.1);
  EXPECT_EQ(interstitial->Count("OnAdClicked"), 2);
}

TEST_F(AdsControllerTest, APlaceholderRewardedUnitIsReplacedWhenTheEngineServesOne) {
  // With no units to give, the service answers with the placeholder, and the controller keeps that
  // for the time being.
  service.units = nullptr;
  auto controller = Make({AdType::Rewarded});
  EXPECT_TRUE(controller->RewardedAds()->IsPlaceholder());
  EXPECT_TRUE(log.Contains("[TestController] GetRewarded received FakeAds, will retry later"));

  // Now the engine can serve a unit, and asking again must swap it in for the placeholder.
  service.units = &sdk;
  engine::Forget(controller->GetRewarded(false));
  Run(0.1);
  ASSERT_EQ(controller->RewardedAds(), sdk.Rewarded());
  // The placeholder is one shared instance, so observers left on it would still be attached when
  // another controller receives it.
  EXPECT_EQ(FakeAds::Instance()->ObserverNames(), "[]") << "the placeholder lets the observers go";
  // An event from the real unit shows that the observers moved over with the swap and are attached
  // once, not twice.
  sdk.Rewarded()->Raise(ScriptedEvent::Hidden);
  Run(0.1);
  EXPECT_EQ(rewarded->Count("OnAdHidden"), 1);
}

// An unsupported native format is skipped with a log line and leaves a null unit, while the
// interstitial is bound as usual.
TEST_F(AdsControllerTest, NativeAdsAreNotBoundWhereTheEngineServesNone) {
  sdk.supported.erase(AdType::Native);
  auto controller = Make();
  EXPECT_EQ(controller->NativeInterstitialAds(), nullptr);
  EXPECT_TRUE(log.Contains("Native interstitial ads are not supported, skip binding."));
  EXPECT_EQ(controller->InterstitialAds(), Inter());
}

// Initialize is called while the service is not ready, so nothing can be bound yet. The controller
// has to wait for the service and bind when it becomes ready, without a second Initialize.
TEST_F(AdsControllerTest, UnitsAreBoundOnlyOnceTheServiceIsInitialized) {
  service.SetInitialized(false);
  auto controller = Make({AdType::Interstitial});
  EXPECT_EQ(controller->InterstitialAds(), nullptr);
  service.SetInitialized(true);
  Run(0.1);
  EXPECT_EQ(controller->InterstitialAds(), Inter());
}

}  // namespace
}  // namespace mavo::sdk::framework
