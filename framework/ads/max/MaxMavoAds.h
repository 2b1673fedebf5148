#pragma once
// The ad engine over the MAX mediation SDK. The engine is handed the SDK when it is built (on
// the desktop the platform's test ad network) and reaches it only through that interface.
//
// Its start (`InitSdk`) hands the SDK the audience segments (a failure there is only logged),
// starts the Amazon adapter while an ads configuration enables Amazon bidding and the PubMatic
// one, starts the SDK and waits for its initialised event (at most InitializedWait: a silent SDK
// answers false), then switches the SDK's callbacks off the main thread, unmutes it, sets its
// verbose logging to the debug flag and "enable_black_screen_fixes" to "true". It passes no SDK
// key and no user id. Every failure ends the start with `MaxAdsException`.
//
// It creates one interstitial and one rewarded unit per unit id and a new banner per request, Init-ed and kept for the process (either factory path
// finds the other's unit), answers native requests with the placeholder, runs the commands
// "TrackEvent" and "openDebugger", and relays its units' paid impressions to the impression
// listener. Main thread, but for the relay.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

#include "engine/core/TimerOwner.h"
#include "framework/core/ads/MavoAdsSdk.h"
#include "platform/adnetwork/HeaderBidder.h"
#include "platform/adnetwork/MediationSdk.h"

namespace mavo::sdk::framework::ads {

class MaxCustomAmazon;
class MaxCustomPubmatic;
class MaxImpressionRelay;
class MaxAdEventBundle;

class MaxMavoAds final : public MavoAdsSdk {
 public:
  static constexpr const char* TAG = "MaxMavoAds";
  static constexpr const char* TrackEventMethod = "TrackEvent";
  static constexpr const char* OpenDebuggerMethod = "openDebugger";
  // How long the start waits for the SDK's initialised event (unscaled frame clock).
  static constexpr std::chrono::seconds InitializedWait{30};

  // `sdk` and `bidder` (the Amazon adapter's) outlive the engine and its units.
  MaxMavoAds(platform::adnetwork::MediationSdk& sdk, platform::adnetwork::HeaderBidder& bidder);
  ~MaxMavoAds() override;

  // The mediation SDK the engine was handed.
  platform::adnetwork::MediationSdk& Sdk() const { return _sdk; }

  std::string AdPlatform() const override;
  AdsUnitMap InterstitialAds() const override;
  AdsUnitMap RewardedAds() const override;
  // None raises MaxAdsException InvalidArgument; a later listener replaces the earlier.
  void SetAdsImpressionListener(std::shared_ptr<IAdsImpressionListener> listener) override;
  // The listener set last; none before.
  std::shared_ptr<IAdsImpressionListener> AdsImpressionListener() const;
  engine::Task<bool> InitSdk(std::optional<MavoUser> user) override;
  // `AdId::Invalid()` asks for the profile's interstitial unit.
  engine::Task<std::shared_ptr<Ads>> GetInterstitialAds(AdId id) override;
  engine::Task<std::shared_ptr<Ads>> GetNativeInterstitialAds(AdId id) override;
  // The profile's rewarded unit, made and Init-ed at the first call.
  engine::Task<std::shared_ptr<Ads>> GetRewardsAds() override;
  // A new banner of the profile's banner unit on every call (none is kept).
  engine::Task<std::shared_ptr<Ads>> CreateBannerAds(std::string scene, std::shared_ptr<AdsLifecycleObserver> observer) override;
  std::set<AdType> GetSupportedAdType() const override;
  // An empty type raises InvalidArgument; every other type answers "0".
  std::optional<std::string> GetConfig(const std::string& type) const override;
  // An empty method raises InvalidArgument at once; the task answers nothing.
  engine::Task<std::any> Invoke(std::string method, std::any argument) override;
  // The event-tracking transmitter of the configuration's "Axon" strategy; none without one.
  std::vector<std::shared_ptr<AnalyticsTransmitter>> BuildAdsEventTrackingTransmitters(
      const AdsEventTrackingConfig& config) override;

  // A unit's paid impression, as JSON into `ImpressionData`, to the listener; never raises.
  void NotifyAdsImpression(const MaxAdEventBundle& bundle) const;
  // Where the start's audience segments come from (the framework's provider; tests replace it).
  std::function<engine::Task<platform::adnetwork::SegmentCollection>()> segmentsSource;
  // The adapters of the last start (none before, and Amazon's while bidding is off).
  const std::shared_ptr<MaxCustomAmazon>& CustomAmazon() const { return _maxCustomAmazon; }
  const std::shared_ptr<MaxCustomPubmatic>& CustomPubmatic() const { return _maxCustomPubmatic; }

 private:
  engine::Task<void> CreateMaxSegments();
  engine::Task<bool> InitializeMaxSdk();
  std::shared_ptr<Ads> InterstitialFor(const framework::AdUnitId& unitId, const std::optional<AdSlotId>& slotId,
                                       bool fromProfile);

  platform::adnetwork::MediationSdk& _sdk;
  platform::adnetwork::HeaderBidder& _bidder;
  std::shared_ptr<MaxImpressionRelay> _relay;
  mutable std::mutex _unitsMutex;
  AdsUnitMap _interstitialAds;
  AdsUnitMap _rewardedAds;
  std::shared_ptr<MaxCustomAmazon> _maxCustomAmazon;
  std::shared_ptr<MaxCustomPubmatic> _maxCustomPubmatic;
  std::shared_ptr<std::atomic<platform::adnetwork::MediationSdk::Subscription>> _initSubscription;
  engine::TimerOwner _timers;  // the wait for the initialised event
};

}  // namespace mavo::sdk::framework::ads
