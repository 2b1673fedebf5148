#pragma once
// The rules between a request to show an ad and the unit of this launch's engine, as a
// screen-bound controller. A subclass answers which formats it handles, whether its banner hides
// and when the banner may load; the controller binds the units of those formats, attaches its
// own observer and the observers given to its constructor to them, and keeps their loaded flags.
// Each show request is an ad opportunity (one analytics record when it ends); only one
// full-screen ad is on screen at a time, and a request answers once that ad closed. All
// controllers share one banner.
//
//   class MyAds final : public AdsController {
//    public:
//     MyAds() : AdsController(bannerObserver, interstitialObserver, rewardedObserver) {}
//     std::vector<AdType> SupportedAdTypes() const override { return {AdType::Interstitial}; }
//   };
//   auto ads = std::make_shared<MyAds>();   // always owned by a shared pointer
//   ads->Initialize(binding);               // binds the supported formats' units
//
// Observers given to the constructor stay attached to whatever unit of their format the
// controller binds (a rebound rewarded unit takes them over); the banner observer joins the
// observers of the one banner all controllers share. The controller and its callbacks live on
// the main thread; unit events reach the observers on the thread the engine raised them.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Cancellation.h"
#include "engine/core/Task.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/reactive/Subscription.h"
#include "framework/core/ads/AdsDelegate.h"
#include "framework/core/ads/AdsLifecycleObserver.h"
#include "framework/core/ads/records/AdTypes.h"
#include "framework/core/controller/LifecycleController.h"

namespace mavo::sdk::framework {

class AdsManagerDelegate;

// The full-screen ad on screen, until its close is reported. Completes once (on the main thread).
class AdsCompleter {
 public:
  explicit AdsCompleter(AdType type);
  AdType Type() const { return _type; }
  void SetSuccess();
  void SetError(AdCause cause);
  // Completes with Ignore.
  void Close();
  bool IsCompleted() const { return _source.IsCompleted(); }
  // The result; a continuation awaiting it on the main thread resumes there.
  engine::Task<AdsResult> Waiting() const { return _source.GetTask(); }
  int64_t ElapsedMilliseconds() const;

 private:
  void Complete(AdsResult result);

  AdType _type;
  engine::TaskCompletionSource<AdsResult> _source;
  int64_t _at;  // Unix ms
};

// Stops a loading dialog's polling.
class LoadInterrupter {
 public:
  void Interrupt() { _interrupted = true; }
  bool Interrupted() const { return _interrupted; }

 private:
  std::atomic<bool> _interrupted{false};
};

class AdsController : public LifecycleController, public std::enable_shared_from_this<AdsController> {
 public:
  // Each may be null.
  AdsController(std::shared_ptr<AdsLifecycleObserver> bannerObserver,
                std::shared_ptr<AdsLifecycleObserver> interstitialObserver,
                std::shared_ptr<AdsLifecycleObserver> rewardedObserver);
  ~AdsController() override;

  // Binds the units of the supported formats in their order (the banner: InitializeBanner).
  void Initialize(const LifecycleBinding& binding) override;

  // --- the subclass's answers ---
  // When the shared banner may load; the base never says so.
  virtual engine::Observable<bool> LoadBannerWhenReady() const;
  // Whether this controller's banner hides on a pause: when its route is not the top one.
  virtual bool ShouldHide() const;
  virtual std::vector<AdType> SupportedAdTypes() const = 0;
  // The scene of opportunities opened without one, and of the shared banner.
  virtual std::string Scene() const { return "Unknown"; }

  // --- the bound units' loaded flags (raise only on a change) ---
  bool IsLoadedInterstitialAds() const { return _interstitialAdsLoadedSubject.Value(); }
  bool IsLoadedNativeInterstitialAds() const { return _nativeInterstitialAdsLoadedSubject.Value(); }
  bool IsLoadedRewardedAds() const { return _rewardedAdsLoadedSubject.Value(); }
  engine::Observable<bool> ObservableInterstitialAdsLoaded() const { return _interstitialAdsLoadedSubject.AsObservable(); }
  engine::Observable<bool> ObservableNativeInterstitialAdsLoaded() const {
    return _nativeInterstitialAdsLoadedSubject.AsObservable();
  }
  engine::Observable<bool> ObservableRewardedAdsLoaded() const { return _rewardedAdsLoadedSubject.AsObservable(); }

  // --- show roads; each answers on the main thread ---
  // ImpCap when the checker refuses; else the direct road on the same opportunity. A checker that
  // throws fails the task (logged as a warning).
  engine::Task<AdsResult> CheckAndShowInterstitialAd(std::string scene, AdsChecker checker,
                                                     std::optional<double> waitTimeoutSeconds = std::nullopt,
                                                     engine::CancellationToken cancellation = {});
  // Waits for the service (the wait is never below 60 s), refuses while another full-screen ad is
  // on screen, shows without the service's frequency checks, and answers once the ad closed.
  engine::Task<AdsResult> DirectShowInterstitialAd(std::string scene, engine::CancellationToken cancellation = {},
                                                   std::optional<double> waitTimeoutSeconds = std::nullopt,
                                                   std::string activeOpportunityId = {});
  // NotImpl without an opportunity where the engine serves no native ads.
  engine::Task<AdsResult> CheckAndShowNativeInterstitialAd(std::string scene, AdsChecker checker,
                                                           std::optional<double> waitTimeoutSeconds = std::nullopt,
                                                           engine::CancellationToken cancellation = {});
  engine::Task<AdsResult> DirectShowNativeInterstitialAd(std::string scene, engine::CancellationToken cancellation = {},
                                                         std::optional<double> waitTimeoutSeconds = std::nullopt,
                                                         std::string activeOpportunityId = {});
  // A loading dialog gets the completion source of the load (Success, DelayedSuccess after a
  // wait, LoadTimeout after 90 s, FakeAds …) and answers the cause to go on with (Canceled ends
  // the request).
  using LoadingDialog = std::function<engine::Task<AdCause>(engine::TaskCompletionSource<AdCause>)>;
  // Success once the ad closed with its reward; RewardedFailed without it; ShowTimeout when no
  // close came within 90 s of the show.
  engine::Task<AdsResult> ShowRewardedAd(std::string scene, bool ignoreNoAds = false, LoadingDialog loadingDialog = {},
                                         engine::CancellationToken cancellation = {},
                                         std::optional<double> waitTimeoutSeconds = std::nullopt,
                                         std::string activeOpportunityId = {});
  // Loading is the units' own work: these complete at once.
  engine::Task<void> CheckAndLoadInterstitialAd() { return engine::CompletedTask(); }
  engine::Task<void> CheckAndLoadRewardedAd() { return engine::CompletedTask(); }

  // --- opportunities; any thread ---
  // An open `activeId` is kept; an empty scene is Scene().
  std::string BeginAdOpportunity(AdType type, std::string scene, const std::string& activeId = {});
  // Removes it and sends "ad_opportunity" (or "ad_opportunity_abnormal" for an id not open,
  // answered with type Unknown).
  AdsResult EndAdOpportunity(const std::string& id, AdCause cause);
  void LogAdOpportunityWaiting(const std::string& id, AdType type);
  std::size_t OpenOpportunities() const;

  // --- the shared banner ---
  // The facade's show: shows the banner whenever it is loaded, ready and the player has ads.
  void BannerProcessResumed();
  // The facade's hide.
  void BannerProcessPaused();
  static bool BannerIsShown();
  static bool BannerIsLoaded();
  static engine::Observable<bool> ObservableBannerLoaded();
  static engine::Observable<bool> ObservableBannerShow();
  // The banner unit, once fetched (null before).
  static std::shared_ptr<AdsDelegate> BannerAds();
  static int BannerReferenceCount();
  // Lets the banner unit go; the next load makes a new one.
  static void DisposeBanner();

  static constexpr int64_t ConflictMs = 15000;
  static constexpr int64_t LoadPollMs = 5000;
  static constexpr int64_t LoadBudgetMs = 90000;
  static constexpr int64_t ShowBudgetMs = 90000;
  static constexpr double DefaultServiceWaitSeconds = 5;
  static constexpr double DefaultLoadingWaitSeconds = 900;
  static constexpr double BannerDebounceSeconds = 0.5;
  static constexpr int DefaultBannerAutoDisposeMinutes = 15;

  // The bound units (null before a bind finished). Main thread.
  const std::shared_ptr<AdsDelegate>& InterstitialAds() const { return _interstitialAds; }
  const std::shared_ptr<AdsDelegate>& NativeInterstitialAds() const { return _nativeInterstitialAds; }
  const std::shared_ptr<AdsDelegate>& RewardedAds() const { return _rewardedAds; }

  // The observers of the shared banner unit, whichever controller made it.
  static CompositeAdsLifecycleObserver& BannerObserver();

 protected:
  // Each true value of the service's initialised stream fetches the unit and binds it.
  void BindInterstitialAd();
  // The same for the native unit, when the engine serves native ads.
  void BindNativeInterstitialAd();
  // Fetches the rewarded unit, rebinding it.
  void BindRewardedAd();
  // Counts this controller in and loads the shared banner once the service is initialised, the
  // subclass is ready for it and the device is online (500 ms after all three hold).
  void InitializeBanner();
  // Counts it out and hides the banner.
  void CloseBanner();
  static engine::Task<void> LoadBanner();
  void ShowBanner();
  void HideBanner();

  void DispatchResumed() override;
  void DispatchPaused() override;
  void OnPaused() override;
  void OnDispose() override;

  // The unit of the format, bound to the controller's observers. Main thread.
  engine::Task<std::shared_ptr<AdsDelegate>> GetInterstitial();
  engine::Task<std::shared_ptr<AdsDelegate>> GetNativeInterstitial();
  // Rebinds when none is bound, when forced, when the bound one is the placeholder or when the
  // service hands out another unit.
  engine::Task<std::shared_ptr<AdsDelegate>> GetRewarded(bool force);

  // The controller's own callbacks on its units (main thread).
  void OnInterstitialAdDisplayFailed(const AdsBundle& bundle);
  void OnInterstitialAdHidden(const AdsBundle& bundle);
  void OnNativeInterstitialAdDisplayFailed(const AdsBundle& bundle);
  void OnNativeInterstitialAdHidden(const AdsBundle& bundle);
  void OnRewardedAdDisplayFailed(const AdsBundle& bundle);
  void OnRewardedAdDisplayed(const AdsBundle& bundle);
  void OnRewardedAdHidden(const AdsBundle& bundle);
  void OnRewardedAdRewarded(const AdsBundle& bundle);

  // "[LegacyAdsController]" in the logs.
  std::string TypeName() const;
  bool SupportsType(AdType type) const;

 private:
  // Moves the controller's and the external observer from the bound unit to `unit` and feeds
  // its loaded stream into `loaded`.
  void Rebind(std::shared_ptr<AdsDelegate>& bound, const std::shared_ptr<AdsLifecycleObserver>& own,
              const std::shared_ptr<AdsLifecycleObserver>& external, engine::Subscription& loadedSubscription,
              engine::ReactiveProperty<bool>& loaded, std::shared_ptr<AdsDelegate> unit, const char* loadedLine);
  std::shared_ptr<AdsLifecycleObserver> MakeOwnObserver(AdType type);
  void BindOnInitialized(AdType type);
  using UnitFetch = std::function<engine::Task<std::shared_ptr<AdsDelegate>>()>;
  // True to go on; false: another full-screen ad started less than 15 s ago.
  engine::Task<bool> ResolveAdsConflictIfNeeded(UnitFetch fetch, std::string operation);
  engine::Task<AdsResult> CheckAndShowFullscreen(AdType type, std::string scene, AdsChecker checker,
                                                 std::optional<double> waitTimeoutSeconds,
                                                 engine::CancellationToken cancellation);
  engine::Task<AdsResult> DirectShowFullscreen(AdType type, std::string scene, engine::CancellationToken cancellation,
                                               std::optional<double> waitTimeoutSeconds, std::string activeOpportunityId);
  engine::Task<AdCause> CheckAndWaitRewards(std::string scene, std::optional<double> waitTimeoutSeconds);
  engine::Task<AdCause> StartLoadingDialog(const LoadingDialog& dialog, std::string scene, std::string opportunityId,
                                           std::optional<double> waitTimeoutSeconds,
                                           std::shared_ptr<LoadInterrupter> interrupter,
                                           engine::CancellationToken cancellation);
  static engine::Task<void> PollAdsLoaded(std::weak_ptr<AdsController> weak, engine::TaskCompletionSource<AdCause> source,
                                          std::string scene, std::string opportunityId,
                                          std::optional<double> waitTimeoutSeconds,
                                          std::shared_ptr<LoadInterrupter> interrupter,
                                          engine::CancellationToken cancellation);
  // The completer of a shown full-screen ad, made current; its result is what the road answers.
  engine::Task<AdsResult> Track(AdType type);
  void CompleteOnHidden(AdType type, const char* line);
  void FailOnDisplayFailed(AdType type, const char* line);
  bool IsLoaded(AdType type) const;
  void LogAbnormal(const std::string& id, AdCause cause);
  bool EnsureBannerSupported(const std::string& operation) const;
  static engine::Task<std::shared_ptr<AdsDelegate>> FetchBanner();
  void ShowOrHide(bool visible);
  engine::Task<void> ShowBannerAsync();
  void RegisterChecker();

  std::shared_ptr<AdsLifecycleObserver> _externalBannerObserver;
  std::shared_ptr<AdsLifecycleObserver> _externalInterstitialObserver;
  std::shared_ptr<AdsLifecycleObserver> _externalRewardedObserver;

  std::shared_ptr<AdsDelegate> _interstitialAds;
  std::shared_ptr<AdsLifecycleObserver> _interstitialObserver;
  engine::Subscription _interstitialLoadedSubscription;
  engine::ReactiveProperty<bool> _interstitialAdsLoadedSubject{false};

  std::shared_ptr<AdsDelegate> _nativeInterstitialAds;
  std::shared_ptr<AdsLifecycleObserver> _nativeInterstitialObserver;
  engine::Subscription _nativeInterstitialLoadedSubscription;
  engine::ReactiveProperty<bool> _nativeInterstitialAdsLoadedSubject{false};

  std::shared_ptr<AdsDelegate> _rewardedAds;
  std::shared_ptr<AdsLifecycleObserver> _rewardedObserver;
  engine::Subscription _rewardedLoadedSubscription;
  engine::ReactiveProperty<bool> _rewardedAdsLoadedSubject{false};

  std::shared_ptr<AdsCompleter> _adsCompleter;
  mutable std::mutex _opportunitiesMutex;
  std::unordered_map<std::string, AdOpportunity> _adOpportunities;
  bool _latestUserRewarded = false;
  bool _hiddenInController = false;
  bool _bannerCounted = false;
};

}  // namespace mavo::sdk::framework
