#pragma once
// The MAX engine's rewarded video: one per MAX rewarded unit id, on the interstitial's rules
// (MaxInterstitial.h) with these differences: a show of a unit whose state lags behind the SDK
// (the SDK holds an ad) repairs the state and goes on; a refresh tells the observers the state,
// changed or not; a hide is refused; and the SDK's reward becomes `UserRewarded` with the
// rewarded bundle (the show's scene when the SDK names no placement).
//
// Callbacks arrive on the SDK's thread: the state is atomic, the placement guarded, the cache
// safe from any thread. `sdk` and `relay` outlive the unit.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "framework/ads/max/MaxCallbackBinding.h"
#include "framework/ads/max/MaxReviewCreativeIdCache.h"
#include "framework/core/ads/RewardedAd.h"
#include "platform/adnetwork/MediationSdk.h"

namespace mavo::sdk::framework::ads {

class MaxCustomAmazon;
class MaxImpressionRelay;

enum class RewardedAdEvent { Loaded = 0, LoadFailed = 1, DisplayFailed = 2, Displayed = 3, Clicked = 4, Hidden = 5,
                             UserRewarded = 6, AmazonRequestCompleted = 7 };

class MaxRewarded final : public RewardedAd<RewardedAdEvent> {
 public:
  static constexpr const char* TAG = "MaxRewarded";
  static constexpr const char* AdTypeName = "rewarded_video";
  using AdInfo = platform::adnetwork::AdInfo;
  using ErrorInfo = platform::adnetwork::ErrorInfo;
  using Reward = platform::adnetwork::Reward;

  // An empty unit id is std::invalid_argument "adUnitId".
  MaxRewarded(framework::AdUnitId adUnitId, std::optional<AdSlotId> amazonSlotId, std::shared_ptr<MaxCustomAmazon> amazon,
              platform::adnetwork::MediationSdk& sdk, std::shared_ptr<MaxImpressionRelay> relay);
  ~MaxRewarded() override;

  std::string TypeName() const override { return "MaxRewarded"; }
  engine::Task<AdState> GetState() override { return engine::FromResult(_adState.load()); }
  engine::Task<AdState> RefreshState() override;
  const std::map<RewardedAdEvent, AdEvent>& EventsMapping() const override;
  framework::AdUnitId AdUnitId() const override { return _adUnitId; }
  engine::Task<AdCause> RequestLoad() override;
  engine::Task<AdCause> RequestShow(std::string scene, bool ignoreCheck, ObjectMap parameters) override;
  engine::Task<bool> RequestHide() override;
  engine::Task<bool> RequestDispose() override;
  engine::Task<AdCause> RequestReset() override;

  // The scene of the latest show; empty before the first.
  std::string Placement() const;
  bool Subscribed() const { return _subscription.load() != 0; }

  // --- the SDK's callbacks ---
  void HandleLoaded(const std::string& unitId, const AdInfo& ad);
  void HandleLoadFailed(const std::string& unitId, const ErrorInfo& error);
  void HandleDisplayed(const std::string& unitId, const AdInfo& ad);
  void HandleDisplayFailed(const std::string& unitId, const ErrorInfo& error, const AdInfo& ad);
  void HandleClicked(const std::string& unitId, const AdInfo& ad);
  void HandleHidden(const std::string& unitId, const AdInfo& ad);
  void HandleReviewCreativeIdGenerated(const std::string& unitId, const std::string& reviewCreativeId, const AdInfo& ad);
  void HandleRevenuePaid(const std::string& unitId, const AdInfo& ad);
  void HandleReceivedReward(const std::string& unitId, const Reward& reward, const AdInfo& ad);

 private:
  void HandleAmazonRequestCompleted(bool success, int64_t elapsedMs);
  const std::string& IdText() const { return _adUnitId.Id(); }

  const framework::AdUnitId _adUnitId;
  const std::optional<AdSlotId> _adAmazonSlotId;
  const std::shared_ptr<MaxCustomAmazon> _maxCustomAmazon;
  MaxReviewCreativeIdCache _reviewCreativeIdCache;
  std::atomic<AdState> _adState{AdState::Created};
  mutable std::mutex _placementMutex;
  std::string _placement;
  platform::adnetwork::MediationSdk& _sdk;
  const std::shared_ptr<MaxImpressionRelay> _relay;
  MaxCallbackBinding<MaxRewarded> _binding;
  std::atomic<platform::adnetwork::MediationSdk::Subscription> _subscription{0};
};

}  // namespace mavo::sdk::framework::ads
