#pragma once
// The facade's ads controller: interstitial, native interstitial, rewarded and the shared banner,
// with the three unit observers that turn unit events into the facade's ad dispatchers. The
// observers are process-wide and run on the main thread, so the game's ad callbacks always do.
//
// Another part of the system that wants the same unit events builds its own observers and hands
// them to its own `AdsController` subclass: see the three below.
#include <memory>
#include <string>
#include <vector>

#include "engine/reactive/ReactiveProperty.h"
#include "framework/core/ads/AdsController.h"

namespace mavo::sdk::framework {

class LegacyAdsController final : public AdsController {
 public:
  LegacyAdsController();

  // "LegacyAdsImplBannerObserver": load requested, loaded.
  static const std::shared_ptr<AdsLifecycleObserver>& BannerObserverInstance();
  // "LegacyAdsImplInterstitialObserver": load requested, loaded, load failed, display failed,
  // displayed, clicked, hidden.
  static const std::shared_ptr<AdsLifecycleObserver>& InterstitialObserverInstance();
  // "LegacyAdsImplRewardedObserver": the same for rewarded ads (hidden: OnRewardADClosed).
  static const std::shared_ptr<AdsLifecycleObserver>& RewardedObserverInstance();

  // The id of the bundle's unit, "unknown" without one.
  static std::string ExtractAdUnitId(const AdsBundle& bundle);

  std::vector<AdType> SupportedAdTypes() const override {
    return {AdType::Interstitial, AdType::Native, AdType::Rewarded, AdType::Banner};
  }
  engine::Observable<bool> LoadBannerWhenReady() const override { return _customBannerReady.AsObservable(); }
  bool ShouldHide() const override { return _shouldHide; }

  // The ads manager is ready: bind the full-screen units, count the banner in when the profile
  // names one.
  void ProcessAdsManagerReady(bool ready);

  void SetShouldHide(bool hide) { _shouldHide = hide; }
  bool IsShowing() const { return _isShowing; }
  void SetShowing(bool showing) { _isShowing = showing; }
  // The game's own condition on the banner's load (true by default).
  void SetCustomBannerReady(bool ready) { _customBannerReady.Set(ready); }

 private:
  bool _shouldHide = false;
  bool _isShowing = false;
  engine::ReactiveProperty<bool> _customBannerReady{true};
  bool _bound = false;
};

}  // namespace mavo::sdk::framework
