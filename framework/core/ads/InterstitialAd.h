#pragma once
// An interstitial: full-screen and kept loaded. A show that does not skip the checks asks the
// manager's interstitial check (through `AdsManagerDelegate`; without a registered manager the
// show fails with InternalError).
#include <memory>
#include <string>

#include "framework/core/ads/AdsKeeperHandler.h"
#include "framework/core/ads/AdsManagerDelegate.h"
#include "framework/core/ads/InterstitialAdReportEventsObserver.h"
#include "framework/core/ads/SingleAds.h"

namespace mavo::sdk::framework {

template <class T>
class InterstitialAd : public SingleAds<T>, public IAdsKeeper {
 public:
  InterstitialAd() { this->AddObserver(std::make_shared<InterstitialAdReportEventsObserver>()); }
  framework::AdType AdType() const final { return framework::AdType::Interstitial; }
  AdCause ValidateShow(const std::string& scene, bool ignoreCheck, const ObjectMap&) override {
    if (ignoreCheck) return AdCause::Success;
    return AdsManagerDelegate::RequireInstance().CanShowInterstitial(scene);
  }
};

}  // namespace mavo::sdk::framework
