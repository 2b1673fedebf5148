#pragma once
// The framework's ads service. `Prepare` builds the engine of this launch through the game's ads
// description, hands it the impression controller and registers the engine's tracking
// transmitters; `Initialize` reads the launch's ad environment (no-ads, connectivity, the four
// remote configurations, the profile in use, last launch's audit), waits up to 5 s for an account
// user and starts the engine once the network is up. A failed start, or one that throws, is tried
// again every 15 s of real time; each successful start preloads the rewarded, interstitial and
// native units, and a reconnection while started preloads again instead of starting again. The
// rest of the framework reaches it through `AdsManagerDelegate`. Main thread, except where a
// member says otherwise.
#include <any>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "engine/reactive/BehaviorSubject.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/reactive/Subscription.h"
#include "framework/core/account/MavoUser.h"
#include "framework/core/ads/AdsManagerDelegate.h"
#include "framework/core/timers/UniTimer.h"

namespace mavo::sdk::framework {

class AdImpressionController;
class ConnectivityTrack;
class MavoAdsSdk;

class AdsManager final : public AdsManagerDelegate, public std::enable_shared_from_this<AdsManager> {
 public:
  static constexpr int UserWaitSeconds = 5;
  static constexpr int RetrySeconds = 15;
  // Ad properties of the launch.
  static constexpr const char* UserTypeProperty = "user_type";                    // "noads" or "default"
  static constexpr const char* ConnectivityStatusProperty = "connectivityStatus";  // "True" or "False"

  static AdsManager* Instance();
  // True once a manager was created.
  static engine::Observable<bool> ObservableAdsManagerReady();
  // Builds the engine through the application's ads description and creates the manager.
  static engine::Task<void> Prepare();
  engine::Task<void> Initialize();

  // --- the delegate ---
  engine::Observable<bool> ObservableInitialized() const override { return _initialized.AsObservable(); }
  bool IsInitialized() const override { return _initialized.Value(); }
  engine::Observable<bool> ObservableNoAds() const override { return _noAds.AsObservable(); }
  bool IsPurchasedNoAd() const override { return _noAds.Value(); }
  engine::Task<bool> WaitAdsAvailable(std::optional<double> timeoutSeconds = std::nullopt) override;
  engine::Task<std::shared_ptr<AdsDelegate>> GetInterstitialAds(AdId id) override;
  // The placeholder while the profile names no native unit.
  engine::Task<std::shared_ptr<AdsDelegate>> GetNativeInterstitialAds(AdId id) override;
  engine::Task<std::shared_ptr<AdsDelegate>> GetRewardsAds() override;
  engine::Task<std::shared_ptr<AdsDelegate>> CreateBannerAds(std::string scene,
                                                              std::shared_ptr<AdsLifecycleObserver> observer) override;
  std::set<AdType> GetSupportedAdType() const override;
  // No-ads, then the game's own rule, then the scene's gap (any thread).
  AdCause CanShowInterstitial(const std::string& scene) override;
  // No-ads, the profile's native unit, then as the interstitial (any thread).
  AdCause CanShowNativeInterstitial(const std::string& scene) override;
  AdsConfig GetAdsConfig() const override { return _adsConfig.Value(); }
  std::optional<std::string> GetConfig(const std::string& key) const override;
  engine::Task<std::any> Invoke(std::string method, std::any argument) override;
  std::shared_ptr<const IAdsProfile> AdsProfile() const override { return _adsProfile.Value(); }
  // Any thread.
  void InjectClientBidderProfiles(std::vector<ClientBidderProfile> profiles, std::string source) override;
  int32_t FullscreenAdsMinInterval() const override;
  int64_t ElapsedSinceSdkInitInMillis() const override;
  int64_t ElapsedSincePrepareInMillis() const override;
  int64_t ElapsedSinceInitInMillis() const override;

  // --- the manager's own ---
  engine::Observable<AdsConfig> ObservableAdsConfig() const { return _adsConfig.AsObservable(); }
  engine::Observable<std::shared_ptr<const IAdsProfile>> ObservableAdsProfile() const { return _adsProfile.AsObservable(); }
  // The engine's own debugger.
  engine::Task<std::any> OpenDebugger();
  // Given, with a text that is not blank.
  static bool IsAdUnitIdConfigured(const std::optional<AdUnitId>& id);
  bool HasAmazonBannerAds() const;
  bool HasAmazonInterstitialAds() const;
  bool HasAmazonRewardedAds() const;
  bool HasAmazonAds() const;
  // The player's entitlement as the purchase side reports it; raises only on a change.
  void SetNoAds(bool noAds);
  const std::shared_ptr<AdImpressionController>& ImpressionController() const { return _adImpressionController; }
  const std::shared_ptr<MavoAdsSdk>& AdsSdk() const { return _adsSdk; }
  // The preloads of a successful start, each format as its configuration and the deployment allow.
  engine::Task<void> CheckAndPreload(AdsValidator rewardedValidator = {}, AdsValidator interstitialValidator = {});
  // The rewarded and interstitial preloads again, after connectivity returned.
  engine::Task<void> Retry();
  // The four remote configurations read, logged and published.
  void RefreshAdsConfig();

  static void Reset();

 private:
  explicit AdsManager(std::shared_ptr<MavoAdsSdk> sdk);
  engine::Task<void> InitEnv();
  void InitAdsProfile();
  void CheckAndInitSdk(std::optional<MavoUser> user);
  void StartSdk(std::optional<MavoUser> user, std::string completion);
  engine::Task<bool> InitSdk(std::optional<MavoUser> user, std::string completion);
  void ApplyAdsAvailable();
  void OnConnectivityChanged(const ConnectivityTrack& track, const std::optional<MavoUser>& user);

  std::shared_ptr<MavoAdsSdk> _adsSdk;
  engine::ReactiveProperty<bool> _initialized{false};
  engine::ReactiveProperty<bool> _noAds{false};
  engine::BehaviorSubject<AdsConfig> _adsConfig{AdsConfig::Default()};
  std::mutex _profileMutex;  // a change of the profile reads and publishes under it
  engine::BehaviorSubject<std::shared_ptr<const IAdsProfile>> _adsProfile;
  std::shared_ptr<AdImpressionController> _adImpressionController;
  engine::TaskCompletionSource<bool> _availability;
  bool _requestedInitializeSdk = false;
  engine::Subscription _networkSubscription;
  engine::Subscription _configSubscription;
  UniTimer _retry;
  int64_t _prepareAt = 0;  // Unix ms
  std::atomic<int64_t> _initAt{0};
  std::atomic<int64_t> _availableAt{0};
};

}  // namespace mavo::sdk::framework
