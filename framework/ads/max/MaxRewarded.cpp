/*
 * Supplies what sets a rewarded unit apart from the shared fullscreen base: its traits, one extra
 * SDK callback and its answers to show, hide and reset. The constructor passes the traits down,
 * then binds and subscribes the callbacks. A reward arriving later becomes a bundle and leaves
 * through DispatchEvent.
 */
#include "framework/ads/max/MaxRewarded.h"

#include <stdexcept>

#include "framework/ads/max/MaxAdEventBundleFactory.h"
#include "framework/ads/max/MaxAdsException.h"
#include "framework/ads/max/MaxAdsFlags.h"
#include "framework/ads/max/MaxCustomAmazon.h"

namespace mavo::sdk::framework::ads {
namespace {

const MaxUnitTraits kTraits{MaxRewarded::TAG, MaxRewarded::AdTypeName, "激励广告",
                            platform::adnetwork::AdFormat::Rewarded, &MaxCustomAmazon::RequestRewardedVideo,
                            &HasAmazonRewardedAds};

}  // namespace

MaxRewarded::MaxRewarded(framework::AdUnitId adUnitId, std::optional<AdSlotId> amazonSlotId,
                         std::shared_ptr<MaxCustomAmazon> amazon, platform::adnetwork::MediationSdk& sdk,
                         std::shared_ptr<MaxImpressionRelay> relay)
    : MaxFullscreenUnit(kTraits, std::move(adUnitId), std::move(amazonSlotId), std::move(amazon), sdk,
                        std::move(relay)) {
  // Reads the base's copy because `adUnitId` has been moved from by now. Throwing here, before
  // Subscribe, means an empty id never registers callbacks.
  if (IdText().empty()) throw std::invalid_argument("Value cannot be null. (Parameter 'adUnitId')");
  platform::adnetwork::FullscreenCallbacks callbacks = BindCallbacks();
  // Must be set before Subscribe, which takes the whole callback set by move.
  callbacks.onReceivedReward = _binding.Bind(&MaxRewarded::HandleReceivedReward);
  Subscribe(std::move(callbacks));
}

const std::map<RewardedAdEvent, AdEvent>& MaxRewarded::EventsMapping() const {
  static const std::map<RewardedAdEvent, AdEvent> mapping{
      {RewardedAdEvent::Loaded, AdEvent::AdLoaded},
      {RewardedAdEvent::LoadFailed, AdEvent::AdLoadFailed},
      {RewardedAdEvent::DisplayFailed, AdEvent::AdDisplayFailed},
      {RewardedAdEvent::Displayed, AdEvent::AdDisplayed},
      {RewardedAdEvent::Clicked, AdEvent::AdClick},
      {RewardedAdEvent::Hidden, AdEvent::AdHidden},
      {RewardedAdEvent::UserRewarded, AdEvent::AdRewarded},
      {RewardedAdEvent::AmazonRequestCompleted, AdEvent::AdAmazonRequestCompleted},
  };
  return mapping;
}

// The flag and the parameters are ignored, so passing true skips no check.
engine::Task<AdCause> MaxRewarded::RequestShow(std::string scene, bool, ObjectMap) {
  return ShowLoaded(scene, /*trustSdk=*/true);
}

// The refusal travels in a failed task instead of being thrown at the call.
engine::Task<bool> MaxRewarded::RequestHide() {
  return engine::FromException<bool>(std::make_exception_ptr(
      MaxAdsException::Create(MaxAdsErrorCode::InvalidArgument, IdText(), AdTypeName, "激励广告不支持手动隐藏")));
}

engine::Task<AdCause> MaxRewarded::RequestReset() {
  // The coroutine itself holds only a bare `this`; this reference keeps a shared unit alive across
  // the suspension.
  auto keep = weak_from_this().lock();
  // The refreshed state is discarded: any state yields Success, and only an exception fails the
  // reset.
  co_await RefreshState();
  co_return AdCause::Success;
}

// The reward's label and amount stay the SDK's: the framework learns of a reward from the event alone.
void MaxRewarded::HandleReceivedReward(const std::string& unitId, const Reward&, const AdInfo& ad) {
  // Nothing thrown while building or dispatching the event escapes into the SDK's callback.
  try {
    const auto reviewed = _reviewCreativeIdCache.GetReviewedCreativeId(&ad);
    DispatchEvent(RewardedAdEvent::UserRewarded,
                  MaxAdEventBundleFactory::BuildRewarded(unitId, reviewed, &ad, Placement()).ToMap());
    Line(2, [&] { return Unit(unitId) + "奖励已发放"; });
  } catch (...) {
    LogHandlerFailure("奖励");
  }
}

}  // namespace mavo::sdk::framework::ads
