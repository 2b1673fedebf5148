/*
 * Turns ad unit events into calls on the facade's ad dispatchers, and binds the ad units when the
 * ads manager reports ready. The constructor hands the base controller one observer for each of
 * banner, interstitial and rewarded; these are built on first use and shared by the whole process.
 * An event's bundle is copied, given its unit's id and passed to a static dispatcher.
 * ProcessAdsManagerReady does its binding on the first true report only.
 */
#include "framework/core/LegacyAdsController.h"

#include "framework/core/LegacySDKProxy.h"
#include "framework/core/ads/AdsManagerDelegate.h"
#include "framework/core/ads/SingleAds.h"

namespace mavo::sdk::framework {
namespace {

using D = LegacySDKProxy::Dispatcher::Ads;

// A dispatcher with the bundle whose unit id is the unit's own.
AdsCallback To(void (*dispatch)(const AdsBundle&)) {
  // The bundle arrives const, so the id is written into a copy. Only a plain function pointer is
  // captured, so the callback holds nothing that could expire.
  return [dispatch](const AdsBundle& bundle) {
    AdsBundle named = bundle;
    named.AdUnitId = LegacyAdsController::ExtractAdUnitId(bundle);
    dispatch(named);
  };
}

// Others remove themselves from these at exit: never destroyed.
const std::shared_ptr<AdsLifecycleObserver>& Make(AdsLifecycleObserverDelegate::Callbacks callbacks) {
  return *new std::shared_ptr<AdsLifecycleObserver>(
      std::make_shared<AdsLifecycleObserverDelegate>(std::move(callbacks), /*runOnMainThread=*/true));
}

}  // namespace

const std::shared_ptr<AdsLifecycleObserver>& LegacyAdsController::BannerObserverInstance() {
  // The static reference makes Make run once. Only two slots are filled, so this observer forwards
  // no banner failure or click.
  static const std::shared_ptr<AdsLifecycleObserver>& observer = Make({
      .name = "LegacyAdsImplBannerObserver",
      .onRequestLoad = To(&D::InvokeOnBannerADStartLoad),
      .onAdLoaded = To(&D::InvokeOnBannerADLoaded),
  });
  return observer;
}

const std::shared_ptr<AdsLifecycleObserver>& LegacyAdsController::InterstitialObserverInstance() {
  static const std::shared_ptr<AdsLifecycleObserver>& observer = Make({
      .name = "LegacyAdsImplInterstitialObserver",
      .onRequestLoad = To(&D::InvokeOnInterstitialADStartLoad),
      .onAdLoaded = To(&D::InvokeOnInterstitialADLoaded),
      .onAdLoadFailed = To(&D::InvokeOnInterstitialAdsLoadFailed),
      .onAdDisplayFailed = To(&D::InvokeOnInterstitialAdsDisplayFailed),
      .onAdDisplayed = To(&D::InvokeOnInterstitialADDisplayed),
      .onAdClicked = To(&D::InvokeOnInterstitialADClicked),
      .onAdHidden = To(&D::InvokeOnInterstitialADClosed),
  });
  return observer;
}

const std::shared_ptr<AdsLifecycleObserver>& LegacyAdsController::RewardedObserverInstance() {
  static const std::shared_ptr<AdsLifecycleObserver>& observer = Make({
      .name = "LegacyAdsImplRewardedObserver",
      .onRequestLoad = To(&D::InvokeOnRewardedADStartLoad),
      .onAdLoaded = To(&D::InvokeOnRewardedADLoaded),
      .onAdLoadFailed = To(&D::InvokeOnRewardedADLoadFailed),
      .onAdDisplayFailed = To(&D::InvokeOnRewardedADDisplayFailed),
      .onAdDisplayed = To(&D::InvokeOnRewardedADDisplayed),
      .onAdClicked = To(&D::InvokeOnRewardedADClicked),
      .onAdHidden = To(&D::InvokeOnRewardADClosed),
  });
  return observer;
}

LegacyAdsController::LegacyAdsController()
    : AdsController(BannerObserverInstance(), InterstitialObserverInstance(), RewardedObserverInstance()) {}

std::string LegacyAdsController::ExtractAdUnitId(const AdsBundle& bundle) {
  // A bundle with no Ads, or with Ads of another type, gives a null cast and so "unknown"; an
  // empty id ends the same way.
  auto* single = dynamic_cast<SingleAdsBase*>(bundle.Ads.get());
  if (!single) return "unknown";
  std::string id = single->AdUnitId().Id();
  return id.empty() ? "unknown" : id;
}

void LegacyAdsController::ProcessAdsManagerReady(bool ready) {
  // The order of the two tests matters: a false report returns before _bound is touched. Reports
  // of false, true, true therefore bind on the second and skip the third.
  if (!ready || std::exchange(_bound, true)) return;
  BindInterstitialAd();
  BindNativeInterstitialAd();
  BindRewardedAd();
  AdsManagerDelegate* service = AdsManagerDelegate::DelegateInstance();
  auto profile = service ? service->AdsProfile() : nullptr;
  const auto& banner = profile ? profile->GetBannerId() : std::nullopt;
  // Without a service or a profile the id is empty and the banner is left out; the full-screen
  // units are bound by then either way.
  if (banner && !banner->Id().empty()) InitializeBanner();
}

}  // namespace mavo::sdk::framework
