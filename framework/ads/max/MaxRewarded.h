#pragma once
// The MAX engine's rewarded video: one per MAX rewarded unit id, on the interstitial's rules
// (MaxInterstitial.h) with these differences: a show of a unit whose state lags behind the SDK
// (the SDK holds an ad) repairs the state and goes on; a refresh tells the observers the state,
// changed or not; a hide is refused; and the SDK's reward becomes `UserRewarded` with the
// rewarded bundle (the show's scene when the SDK names no placement).
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "framework/ads/max/MaxAdUnit.h"
#include "framework/core/ads/RewardedAd.h"

namespace mavo::sdk::framework::ads {

enum class RewardedAdEvent { Loaded = 0, LoadFailed = 1, DisplayFailed = 2, Displayed = 3, Clicked = 4, Hidden = 5,
                             UserRewarded = 6, AmazonRequestCompleted = 7 };

class MaxRewarded final : public MaxFullscreenUnit<RewardedAd<RewardedAdEvent>> {
 public:
  static constexpr const char* TAG = "MaxRewarded";
  static constexpr const char* AdTypeName = "rewarded_video";
  using Reward = platform::adnetwork::Reward;

  // An empty unit id is std::invalid_argument "adUnitId".
  MaxRewarded(framework::AdUnitId adUnitId, std::optional<AdSlotId> amazonSlotId, std::shared_ptr<MaxCustomAmazon> amazon,
              platform::adnetwork::MediationSdk& sdk, std::shared_ptr<MaxImpressionRelay> relay);

  engine::Task<AdState> RefreshState() override { return RefreshFromSdk(true); }
  const std::map<RewardedAdEvent, AdEvent>& EventsMapping() const override;
  engine::Task<AdCause> RequestShow(std::string scene, bool ignoreCheck, ObjectMap parameters) override;
  engine::Task<bool> RequestHide() override;
  engine::Task<AdCause> RequestReset() override;

  void HandleReceivedReward(const std::string& unitId, const Reward& reward, const AdInfo& ad);
};

}  // namespace mavo::sdk::framework::ads
