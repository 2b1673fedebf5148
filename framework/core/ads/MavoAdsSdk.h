#pragma once
// The abstract ad engine: it starts its mediation service for a user, creates and caches one unit
// per format and ad unit id, reports revenue to an impression listener, answers configuration
// questions and runs named commands. The game picks the engine of each launch through its ads
// description; the ads manager drives it from the main thread. An engine may complete its tasks
// and raise unit events on other threads.
//
// The slots in order, with what an engine that does not override one answers:
//   AdPlatform                        the registered platform's name (required)
//   InterstitialAds, RewardedAds      the cached units: none
//   NativeInterstitialAds             the interstitial map
//   SetAdsImpressionListener          ignored
//   InitSdk                           required: true once the service is up, false to try later
//   GetInterstitialAds, GetNativeInterstitialAds, GetRewardsAds, CreateBannerAds
//                                     the same unit for the same id; a format the engine cannot
//                                     serve answers the placeholder `FakeAds`
//   GetSupportedAdType                interstitial, rewarded, banner
//   GetConfig                         required
//   Invoke                            "openDebugger", "TrackEvent" (an `AdsEventBundle`); none
//   BuildAdsEventTrackingTransmitters none
#include <any>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "framework/core/account/MavoUser.h"
#include "framework/core/ads/AdsEventTrackingConfig.h"
#include "framework/core/ads/records/AdTypes.h"
#include "framework/core/appspec/AdsProfile.h"

namespace mavo::sdk::framework {

class Ads;
class AdsLifecycleObserver;
class AnalyticsTransmitter;
class IAdsImpressionListener;

using AdsUnitMap = std::map<AdUnitId, std::shared_ptr<Ads>>;

class MavoAdsSdk {
 public:
  virtual ~MavoAdsSdk() = default;
  // "MAX", "PLEXA", … (`AdPlatform::Define` of it is the shared instance).
  virtual std::string AdPlatform() const = 0;
  virtual AdsUnitMap InterstitialAds() const { return {}; }
  virtual AdsUnitMap NativeInterstitialAds() const { return InterstitialAds(); }
  virtual AdsUnitMap RewardedAds() const { return {}; }
  virtual void SetAdsImpressionListener(std::shared_ptr<IAdsImpressionListener> listener) {}
  // True once the engine's SDK is up for the user (none: without a user).
  virtual engine::Task<bool> InitSdk(std::optional<MavoUser> user) = 0;
  virtual engine::Task<std::shared_ptr<Ads>> GetInterstitialAds(AdId id);
  virtual engine::Task<std::shared_ptr<Ads>> GetNativeInterstitialAds(AdId id);
  virtual engine::Task<std::shared_ptr<Ads>> GetRewardsAds();
  virtual engine::Task<std::shared_ptr<Ads>> CreateBannerAds(std::string scene,
                                                             std::shared_ptr<AdsLifecycleObserver> observer);
  virtual std::set<AdType> GetSupportedAdType() const { return {AdType::Interstitial, AdType::Rewarded, AdType::Banner}; }
  virtual std::optional<std::string> GetConfig(const std::string& key) const = 0;
  virtual engine::Task<std::any> Invoke(std::string method, std::any argument);
  virtual std::vector<std::shared_ptr<AnalyticsTransmitter>> BuildAdsEventTrackingTransmitters(
      const AdsEventTrackingConfig& config) {
    return {};
  }
};

}  // namespace mavo::sdk::framework
