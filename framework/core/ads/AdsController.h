#pragma once
// The rules between a request to show an ad and the unit of this launch's engine, as a
// screen-bound controller. A subclass answers which formats it handles, whether its banner hides
// and when the banner may load; the controller binds the units of those formats, attaches its
// own observer and the observers given to its constructor to them, and keeps their loaded flags.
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
#include <memory>
#include <optional>
#include <string>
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
  // The shared banner: counts this controller in (the banner itself is a later step).
  void InitializeBanner();
  void CloseBanner();

  // The unit of the format, bound to the controller's observers. Main thread.
  engine::Task<std::shared_ptr<AdsDelegate>> GetInterstitial();
  engine::Task<std::shared_ptr<AdsDelegate>> GetNativeInterstitial();
  // Rebinds when none is bound, when forced, when the bound one is the placeholder or when the
  // service hands out another unit.
  engine::Task<std::shared_ptr<AdsDelegate>> GetRewarded(bool force);

  // The controller's own callbacks on its units (main thread).
  virtual void OnInterstitialAdDisplayFailed(const AdsBundle& bundle) {}
  virtual void OnInterstitialAdHidden(const AdsBundle& bundle) {}
  virtual void OnNativeInterstitialAdDisplayFailed(const AdsBundle& bundle) {}
  virtual void OnNativeInterstitialAdHidden(const AdsBundle& bundle) {}
  virtual void OnRewardedAdDisplayFailed(const AdsBundle& bundle) {}
  virtual void OnRewardedAdDisplayed(const AdsBundle& bundle) {}
  virtual void OnRewardedAdHidden(const AdsBundle& bundle) {}
  virtual void OnRewardedAdRewarded(const AdsBundle& bundle) {}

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

  bool _bannerCounted = false;
};

}  // namespace mavo::sdk::framework
