#pragma once
// The MAX engine's banner: a new unit for every banner the framework asks for, not cached and no
// keeper. Every load creates the SDK's banner of the unit id afresh (bottom centre, not
// adaptive, opaque black, its automatic refresh stopped) and loads it; a show starts the
// refresh, a hide stops it. While the refresh runs, each new ad arrives as another loaded
// callback: `Displayed` is dispatched once per banner life (before the first `Loaded`), `Hidden`
// once (at the first hide). A dispose destroys the SDK's banner and starts a new life; a later
// load subscribes again.
//
// Callbacks arrive on the SDK's thread: the state and the first-time flags are atomic, the
// placement guarded, the cache safe from any thread. `sdk` and `relay` outlive the unit.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "framework/ads/max/MaxCallbackBinding.h"
#include "framework/ads/max/MaxReviewCreativeIdCache.h"
#include "framework/core/ads/BannerAd.h"
#include "platform/adnetwork/MediationSdk.h"

namespace mavo::sdk::framework {
class AdsLifecycleObserver;
}

namespace mavo::sdk::framework::ads {

class MaxCustomAmazon;
class MaxImpressionRelay;

enum class BannerAdEvent { Loaded = 0, LoadFailed = 1, Hidden = 2, DisplayFailed = 3, Displayed = 4, Clicked = 5,
                           AmazonRequestCompleted = 6 };

class MaxBanner final : public BannerAd<BannerAdEvent> {
 public:
  static constexpr const char* TAG = "MaxBanner";
  static constexpr const char* AdTypeName = "banner";
  using AdInfo = platform::adnetwork::AdInfo;
  using ErrorInfo = platform::adnetwork::ErrorInfo;

  // An empty unit id is MaxAdsException InvalidArgument "横幅广告单元ID不能为空"; `observer`, when
  // given, joins the unit's lifecycle observers.
  MaxBanner(framework::AdUnitId adUnitId, std::optional<AdSlotId> amazonSlotId, std::shared_ptr<MaxCustomAmazon> amazon,
            std::shared_ptr<AdsLifecycleObserver> observer, platform::adnetwork::MediationSdk& sdk,
            std::shared_ptr<MaxImpressionRelay> relay);
  ~MaxBanner() override;

  std::string TypeName() const override { return "MaxBanner"; }
  engine::Task<AdState> GetState() override { return engine::FromResult(_adState.load()); }
  const std::map<BannerAdEvent, AdEvent>& EventsMapping() const override;
  framework::AdUnitId AdUnitId() const override { return _adUnitId; }
  engine::Task<AdCause> RequestLoad() override;
  engine::Task<AdCause> RequestShow(std::string scene, bool ignoreCheck, ObjectMap parameters) override;
  engine::Task<bool> RequestHide() override;
  engine::Task<bool> RequestDispose() override;

  std::string Placement() const;
  bool Subscribed() const { return _subscription.load() != 0; }

  // --- the SDK's callbacks ---
  void HandleLoaded(const std::string& unitId, const AdInfo& ad);
  void HandleLoadFailed(const std::string& unitId, const ErrorInfo& error);
  void HandleClicked(const std::string& unitId, const AdInfo& ad);
  void HandleReviewCreativeIdGenerated(const std::string& unitId, const std::string& reviewCreativeId, const AdInfo& ad);
  void HandleRevenuePaid(const std::string& unitId, const AdInfo& ad);
  void HandleExpanded(const std::string&, const AdInfo&) {}
  void HandleCollapsed(const std::string&, const AdInfo&) {}

 private:
  void Subscribe();
  void HandleAmazonRequestCompleted(bool success, int64_t elapsedMs);
  const std::string& IdText() const { return _adUnitId.Id(); }

  const framework::AdUnitId _adUnitId;
  const std::optional<AdSlotId> _adAmazonSlotId;
  const std::shared_ptr<MaxCustomAmazon> _maxCustomAmazon;
  MaxReviewCreativeIdCache _reviewCreativeIdCache;
  std::atomic<AdState> _adState{AdState::Created};
  mutable std::mutex _placementMutex;
  std::string _placement;
  std::atomic<bool> _isFirstDisplayed{true};
  std::atomic<bool> _isFirstHidden{true};
  platform::adnetwork::MediationSdk& _sdk;
  const std::shared_ptr<MaxImpressionRelay> _relay;
  MaxCallbackBinding<MaxBanner> _binding;
  std::atomic<platform::adnetwork::MediationSdk::Subscription> _subscription{0};
};

}  // namespace mavo::sdk::framework::ads
