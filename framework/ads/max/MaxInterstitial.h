#pragma once
// The MAX engine's interstitial: one per MAX interstitial unit id. It turns the framework's
// requests into calls on the mediation SDK (an optional Amazon bid before each load) and the
// SDK's interstitial callbacks into the framework's events, each with its bundle
// (MaxAdEventBundleFactory): a callback first makes its state change, then builds, dispatches
// and logs inside a guard that logs a failure (tag "MaxInterstitial"). Callbacks of other unit
// ids are not its own and change nothing. A paid impression goes to the engine's impression
// relay, not to the observers; review creative ids are kept in the unit's own cache.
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
#include "framework/core/ads/InterstitialAd.h"
#include "platform/adnetwork/MediationSdk.h"

namespace mavo::sdk::framework::ads {

class MaxCustomAmazon;
class MaxImpressionRelay;

enum class InterstitialAdEvent { Loaded = 0, LoadFailed = 1, DisplayFailed = 2, Displayed = 3, Clicked = 4, Hidden = 5,
                                 AmazonRequestCompleted = 6 };

class MaxInterstitial final : public InterstitialAd<InterstitialAdEvent> {
 public:
  static constexpr const char* TAG = "MaxInterstitial";
  static constexpr const char* AdTypeName = "interstitial";
  using AdInfo = platform::adnetwork::AdInfo;
  using ErrorInfo = platform::adnetwork::ErrorInfo;

  // An empty unit id is std::invalid_argument "adUnitId".
  MaxInterstitial(framework::AdUnitId adUnitId, std::optional<AdSlotId> amazonSlotId,
                  std::shared_ptr<MaxCustomAmazon> amazon, platform::adnetwork::MediationSdk& sdk,
                  std::shared_ptr<MaxImpressionRelay> relay);
  ~MaxInterstitial() override;

  std::string TypeName() const override { return "MaxInterstitial"; }
  engine::Task<AdState> GetState() override { return engine::FromResult(_adState.load()); }
  engine::Task<AdState> RefreshState() override;
  const std::map<InterstitialAdEvent, AdEvent>& EventsMapping() const override;
  framework::AdUnitId AdUnitId() const override { return _adUnitId; }
  engine::Task<AdCause> RequestLoad() override;
  engine::Task<AdCause> RequestShow(std::string scene, bool ignoreCheck, ObjectMap parameters) override;
  engine::Task<bool> RequestHide() override;
  engine::Task<bool> RequestDispose() override;
  engine::Task<AdCause> RequestReset() override;

  // The scene of the latest show; empty before the first.
  std::string Placement() const;
  // Whether the unit still hears the SDK (until a dispose succeeds).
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
  MaxCallbackBinding<MaxInterstitial> _binding;
  std::atomic<platform::adnetwork::MediationSdk::Subscription> _subscription{0};
};

}  // namespace mavo::sdk::framework::ads
