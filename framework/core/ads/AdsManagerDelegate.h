#pragma once
// How the rest of the framework reaches the ads service: whether ads are available (and a wait
// for it), the no-ads entitlement, the engine's units, the configuration checks and the show
// checks of the interstitial and native units, the ads profile in use, the ad properties of this
// launch and the instants the units' first-load timings count from. The ads manager registers
// itself; the controller, units, keepers and engines ask through here, so they build and test
// without the manager.
//
// The base answers as a service without an engine would: placeholder units, the configuration
// checks and the show checks (the scene's minimum gap since the last full-screen ad was hidden)
// over the configurations `GetAdsConfig` gives, the app description's profile. A manager adds
// its own rules.
#include <any>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "engine/reactive/Observable.h"
#include "framework/core/ads/records/AdTypes.h"
#include "framework/core/ads/records/AdsConfig.h"
#include "framework/core/appspec/AdsProfile.h"
#include "framework/core/utils/ObjectValue.h"

namespace mavo::sdk::framework {

class AdsLifecycleObserver;

// A wait for the ads service that ran out of time.
class AdsTimeoutException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AdsManagerDelegate {
 public:
  // The full-screen gap of a deployment that names none, in seconds.
  static constexpr int32_t DefaultFullscreenAdsMinInterval = 60;
  // Unix ms; written by the full-screen units when their ad closes.
  static constexpr const char* LatestFullscreenAdsHiddenTimestamps = "latestFullscreenAdsHiddenTimestamps";

  virtual ~AdsManagerDelegate() = default;
  // The registered manager; null before one registered.
  static AdsManagerDelegate* DelegateInstance();
  // The same; std::logic_error "AdsManagerDelegate not initialized" before one registered.
  static AdsManagerDelegate& RequireInstance();

  // Ads are available (the engine started); never false again once true.
  virtual engine::Observable<bool> ObservableInitialized() const = 0;
  virtual bool IsInitialized() const = 0;
  // The player's no-ads entitlement.
  virtual engine::Observable<bool> ObservableNoAds() const;
  virtual bool IsPurchasedNoAd() const { return false; }

  // True once ads are available; `AdsTimeoutException` when `timeoutSeconds` (0.9 s when none)
  // of real time passed first. Main thread.
  virtual engine::Task<bool> WaitAdsAvailable(std::optional<double> timeoutSeconds = std::nullopt);
  // The ads controller's wait: until a service registered and its ads are available, within the
  // given budget (900 s when none) clamped to 60…3600 s. False on a time-out, a cancellation or
  // an error, never an exception. Main thread.
  static engine::Task<bool> CheckAndWaitAdsServiceAvailable(std::optional<double> timeoutSeconds = std::nullopt);
  static constexpr double DefaultServiceWaitSeconds = 900;
  static constexpr double MinServiceWaitSeconds = 60;
  static constexpr double MaxServiceWaitSeconds = 3600;
  static constexpr double DefaultAvailabilityWaitSeconds = 0.9;

  // The engine's units (the base: the placeholder `FakeAds`). Main thread.
  virtual engine::Task<std::shared_ptr<AdsDelegate>> GetInterstitialAds(AdId id);
  virtual engine::Task<std::shared_ptr<AdsDelegate>> GetNativeInterstitialAds(AdId id);
  virtual engine::Task<std::shared_ptr<AdsDelegate>> GetRewardsAds();
  virtual engine::Task<std::shared_ptr<AdsDelegate>> CreateBannerAds(std::string scene,
                                                                      std::shared_ptr<AdsLifecycleObserver> observer);
  virtual std::set<AdType> GetSupportedAdType() const { return {AdType::Interstitial, AdType::Rewarded, AdType::Banner}; }

  // The configuration checks of a scene ("" when none) with the caller's validator: Success,
  // DisabledScene or InvalidRequest (the banner's: the validator alone).
  virtual engine::Task<AdCause> ValidateBanner(std::string scene, AdsValidator validator = {});
  virtual engine::Task<AdCause> ValidateInterstitial(std::string scene, AdsValidator validator = {});
  virtual engine::Task<AdCause> ValidateNativeInterstitial(std::string scene, AdsValidator validator = {});
  virtual engine::Task<AdCause> ValidateRewards(std::string scene, AdsValidator validator = {});

  // A configuration value by key ("bannerAutoDisposeInterval": minutes); none for another key.
  virtual std::optional<std::string> GetConfig(const std::string& key) const { return std::nullopt; }
  // An engine command ("openDebugger", "TrackEvent" …); the base completes with none.
  virtual engine::Task<std::any> Invoke(std::string method, std::any argument);

  // The ads profile in use: the app description's, with the manager's changes. Any thread.
  virtual std::shared_ptr<const IAdsProfile> AdsProfile() const;
  // The engine's client-side bidders (from remote configuration) into the profile in use.
  virtual void InjectClientBidderProfiles(std::vector<ClientBidderProfile> profiles, std::string source) {}

  // Success, or TooFrequent while less than the scene's gap has passed since the last
  // full-screen ad was hidden. Any thread.
  virtual AdCause CanShowInterstitial(const std::string& scene);
  virtual AdCause CanShowNativeInterstitial(const std::string& scene);

  virtual AdsConfig GetAdsConfig() const { return AdsConfig::Default(); }
  // The deployment's gap in seconds, used where a configuration names none for a scene.
  virtual int32_t FullscreenAdsMinInterval() const { return DefaultFullscreenAdsMinInterval; }

  // The launch's ad properties, kept in memory. Any thread.
  void SetAdsProperty(const std::string& key, ObjectValue value);
  ObjectValue GetAdsProperty(const std::string& key) const;

  // Milliseconds since the framework's start, the manager's creation and its last engine start
  // request (0 where unknown).
  virtual int64_t ElapsedSinceSdkInitInMillis() const { return 0; }
  virtual int64_t ElapsedSincePrepareInMillis() const { return 0; }
  virtual int64_t ElapsedSinceInitInMillis() const { return 0; }

 protected:
  static void Register(AdsManagerDelegate* delegate);
  // Whoever registered it unregisters only itself.
  static void Unregister(AdsManagerDelegate* delegate);

 private:
  AdCause CheckImpGap(const AdFullscreenConfig& config, const std::string& scene, const char* check,
                      const char* refused);

  mutable std::mutex _propertiesMutex;
  ObjectMap _adsGlobalProperties;
};

}  // namespace mavo::sdk::framework
