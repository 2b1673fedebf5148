/*
 * Fills in what an interstitial adds to the shared fullscreen unit: its traits, its event mapping
 * and its answers to show, hide and reset. The constructor checks the unit id and then subscribes
 * the bound SDK callbacks, so a constructed unit is already listening.
 */
#include "framework/ads/max/MaxInterstitial.h"

#include <stdexcept>

#include "framework/ads/max/MaxAdsException.h"
#include "framework/ads/max/MaxAdsFlags.h"
#include "framework/ads/max/MaxCustomAmazon.h"
#include "framework/core/log/Log.h"

namespace mavo::sdk::framework::ads {
namespace {

// The bid request and the Amazon flag are given as pointers, so the flag is evaluated when it is
// called and not when this table is built.
const MaxUnitTraits kTraits{MaxInterstitial::TAG, MaxInterstitial::AdTypeName, "插屏广告",
                            platform::adnetwork::AdFormat::Interstitial, &MaxCustomAmazon::RequestInterstitial,
                            &HasAmazonInterstitialAds};

}  // namespace

MaxInterstitial::MaxInterstitial(framework::AdUnitId adUnitId, std::optional<AdSlotId> amazonSlotId,
                                 std::shared_ptr<MaxCustomAmazon> amazon, platform::adnetwork::MediationSdk& sdk,
                                 std::shared_ptr<MaxImpressionRelay> relay)
    : MaxFullscreenUnit(kTraits, std::move(adUnitId), std::move(amazonSlotId), std::move(amazon), sdk,
                        std::move(relay)) {
  // The id is read through the base, which is built by now; throwing before `Subscribe` means a
  // refused unit registers no callbacks.
  if (IdText().empty()) throw std::invalid_argument("Value cannot be null. (Parameter 'adUnitId')");
  Subscribe(BindCallbacks());
}

const std::map<InterstitialAdEvent, AdEvent>& MaxInterstitial::EventsMapping() const {
  // Built on the first call and shared by all interstitials, so the returned reference stays valid
  // after a unit is gone.
  static const std::map<InterstitialAdEvent, AdEvent> mapping{
      {InterstitialAdEvent::Loaded, AdEvent::AdLoaded},
      {InterstitialAdEvent::LoadFailed, AdEvent::AdLoadFailed},
      {InterstitialAdEvent::DisplayFailed, AdEvent::AdDisplayFailed},
      {InterstitialAdEvent::Displayed, AdEvent::AdDisplayed},
      {InterstitialAdEvent::Clicked, AdEvent::AdClick},
      {InterstitialAdEvent::Hidden, AdEvent::AdHidden},
      {InterstitialAdEvent::AmazonRequestCompleted, AdEvent::AdAmazonRequestCompleted},
  };
  return mapping;
}

engine::Task<AdCause> MaxInterstitial::RequestShow(std::string scene, bool, ObjectMap) {
  // Only the scene counts; the check flag and the parameters have no effect here.
  return ShowLoaded(scene, /*trustSdk=*/false);
}

engine::Task<bool> MaxInterstitial::RequestHide() {
  // The refusal travels inside the returned task instead of being thrown at the call.
  return engine::FromException<bool>(std::make_exception_ptr(MaxAdsException::Create(
      MaxAdsErrorCode::HideFailed, IdText(), AdTypeName, "插屏广告不支持手动隐藏", {{"operation", "hide"}})));
}

engine::Task<AdCause> MaxInterstitial::RequestReset() {
  // Keeps the unit alive while the coroutine is suspended; for a unit not held by a shared_ptr the
  // lock gives null instead of throwing.
  auto keep = weak_from_this().lock();
  // The refreshed state is not looked at: a reset answers Success whichever state comes back.
  co_await RefreshState();
  Log::D("MaxInterstitial reset complete!! ", TAG);
  co_return AdCause::Success;
}

}  // namespace mavo::sdk::framework::ads
