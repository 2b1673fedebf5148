#pragma once
// The ad engine over the maker's native mediation plug-in, reached through the native ad bridge
// (`PlexaAdsService`). The game builds a new one for a launch whose ads group is "QX"; the ads
// manager starts it and asks it for units.
//
// Each start (`InitSdk`) moves to the main thread, binds the client-bidder injection once per
// engine (the remote list goes into the ads manager's profile at once, then on every successful
// snapshot), chooses a new configuration store (the mock set only in a debug launch that asks for
// it), reads the remote init parameters and the manager's current ads profile, builds the bridge's
// init profile and starts the bridge. A profile without a MAX SDK key or TradPlus creative key
// record fails the start before the bridge is called; failing segments only log. The plug-in's
// analytics events go to the maker's own analytics channel, through one subscription per engine.
//
// Units: one per format and ad unit id, made under the format's semaphore (two requests at once
// get one unit), created from the store's configuration and, for interstitial and rewarded, from
// the profile's default configuration when the remote one fails. A unit that cannot be made is
// the placeholder `FakeAds` (never cached, so the next request tries again), also for an absent
// unit id. Paid impressions come from the bridge's revenue stream, one subscription per engine,
// to the listener set last.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/reactive/Subscription.h"
#include "framework/ads/plexa/PlexaAdsConfigStore.h"
#include "framework/core/ads/AdsSegmentsProvider.h"
#include "framework/core/ads/MavoAdsSdk.h"
#include "framework/core/ads/records/ImpressionData.h"
#include "framework/core/utils/AsyncSemaphore.h"
#include "framework/nativeads/records/PlexaAdsProfile.h"
#include "framework/nativeads/relay/RelayEvent.h"

namespace mavo::sdk::framework::ads::plexa {

class MavoPlexaAds final : public MavoAdsSdk, public std::enable_shared_from_this<MavoPlexaAds> {
 public:
  static constexpr const char* TAG = "MavoPlexaAds";
  static constexpr const char* ClientBidderProfilesKey = "plexa_ads_client_bidder_profiles";
  static constexpr const char* InitParametersKey = "plexa_ads_init_parameters";
  using PlexaAdsClientBidderProfile = ::mavo::varozu::ads::plexaads::PlexaAdsClientBidderProfile;
  using PlexaAdsProfile = ::mavo::varozu::ads::plexaads::PlexaAdsProfile;
  using SegmentCollection = ::mavo::varozu::ads::plexaads::SegmentCollection;

  // The store of a start and whether every load is forced to fail (mock mode only).
  struct ConfigChoice {
    std::shared_ptr<PlexaAdsConfigStore> store;
    bool forceLoadedFailed = false;
  };

  // Nothing but empty caches: no store, no subscription, no bridge call before `InitSdk`.
  MavoPlexaAds();
  ~MavoPlexaAds() override;

  // "PLEXA".
  std::string AdPlatform() const override;
  // Copies of the caches as they stand.
  AdsUnitMap InterstitialAds() const override;
  AdsUnitMap NativeInterstitialAds() const override;
  AdsUnitMap RewardedAds() const override;
  // A later listener replaces the earlier; none stops the reports.
  void SetAdsImpressionListener(std::shared_ptr<IAdsImpressionListener> listener) override;
  // True when the bridge reports the plug-in started; errors fail the task.
  engine::Task<bool> InitSdk(std::optional<MavoUser> user) override;
  // The id given, else the profile's unit of the format.
  engine::Task<std::shared_ptr<Ads>> GetInterstitialAds(AdId id) override;
  engine::Task<std::shared_ptr<Ads>> GetNativeInterstitialAds(AdId id) override;
  engine::Task<std::shared_ptr<Ads>> GetRewardsAds() override;
  // The profile's banner unit, kept like the others: a cached banner keeps its first observer.
  engine::Task<std::shared_ptr<Ads>> CreateBannerAds(std::string scene, std::shared_ptr<AdsLifecycleObserver> observer) override;
  // Banner, interstitial, native, rewarded (never MRec).
  std::set<framework::AdType> GetSupportedAdType() const override;
  // Not implemented: throws for every type.
  std::optional<std::string> GetConfig(const std::string& type) const override;
  // "openDebugger" (a platform name, else MAX), "afterAcceptPrivacy", "updateOrientation" (an int),
  // "isTablet" (answers the bridge's Task<bool>), "updateUid2Token" (a text), "TrackEvent" (an
  // AdsEventBundle); names are exact. The bridge calls are started, not awaited; the task completes
  // at once and never fails; a wrong argument is only logged.
  engine::Task<std::any> Invoke(std::string method, std::any argument) override;
  // The Axon strategy's transmitter, when the configuration has one.
  std::vector<std::shared_ptr<AnalyticsTransmitter>> BuildAdsEventTrackingTransmitters(
      const AdsEventTrackingConfig& config) override;

  // The remote client-bidder list (the dedicated key, else the init parameters' member) into the
  // ads manager's profile, with the source "<trigger>:<key>"; failures are warnings.
  static void TryInjectClientBidderProfilesFromRemoteConfig(const std::string& trigger);
  // The dedicated key wins when it gives an entry; the two are never merged. `sourceKey` names
  // the key read last.
  static std::optional<std::vector<ClientBidderProfile>> ResolveClientBidderProfilesFromRemoteConfig(
      std::string& sourceKey);
  // Entries with a blank id are left out; none when nothing is left.
  static std::optional<std::vector<PlexaAdsClientBidderProfile>> BuildClientBidderProfiles(
      const std::vector<ClientBidderProfile>& profiles);
  // The revenue bundle as JSON, read back as the framework's record.
  static engine::Task<ImpressionData> BuildImpressionDataAsync(
      std::shared_ptr<const ::mavo::varozu::ads::plexaads::AdRevenuePaid> event);

  // The store of the latest start (none before the first).
  std::shared_ptr<PlexaAdsConfigStore> ConfigStore() const;
  // The profile the latest start handed the bridge (none before it got that far).
  std::optional<PlexaAdsProfile> LastInitProfile() const;

  // Where a start's store and its audience segments come from (the launch's choice and the
  // framework's provider; tests replace them).
  std::function<ConfigChoice()> configSource;
  std::function<engine::Task<std::vector<SegmentData>>()> segmentsSource;

  // The launch's choice: the mock set (with the "mavo_force_ads_failed" extra) only when both
  // "mavo_debug" and "mavo_enable_mock" are true, else the real sources.
  static ConfigChoice CreateConfig();

 private:
  struct ImpressionSlot;
  struct FactoryRecipe;

  void EnsureClientBidderProfilesRemoteInjectionBinding();
  engine::Task<SegmentCollection> CreateSegmentCollection();
  engine::Task<std::shared_ptr<Ads>> Produce(const FactoryRecipe& recipe, framework::AdUnitId unitId,
                                             std::shared_ptr<AdsLifecycleObserver> observer);

  mutable std::mutex _cachesMutex;
  AdsUnitMap _interstitialAds;
  AdsUnitMap _nativeInterstitialAds;
  AdsUnitMap _rewardedAds;
  AdsUnitMap _bannerAds;
  AsyncSemaphore _bannerAdsSemaphore{1};
  AsyncSemaphore _interstitialAdsSemaphore{1};
  AsyncSemaphore _nativeInterstitialAdsSemaphore{1};
  AsyncSemaphore _rewardedAdsSemaphore{1};
  engine::Subscription _clientBidderProfilesRemoteSubscription;
  bool _clientBidderProfilesRemoteBindingApplied = false;  // main thread
  engine::Subscription _analyticsSubscription;             // main thread
  bool _analyticsSubscribed = false;                        // main thread
  std::shared_ptr<ImpressionSlot> _impressions;
  engine::Subscription _revenueSubscription;
  std::once_flag _revenueSubscribed;
  mutable std::mutex _storeMutex;
  std::shared_ptr<PlexaAdsConfigStore> _configStore;  // under _storeMutex
  std::optional<PlexaAdsProfile> _lastInitProfile;    // under _storeMutex
};

}  // namespace mavo::sdk::framework::ads::plexa
