#pragma once
// A native full-screen interstitial: full-screen and kept loaded. A show that does not skip the
// checks asks the manager's native check (through `AdsManagerDelegate`; without a registered
// manager the show fails with InternalError).
#include <memory>
#include <string>

#include "framework/core/ads/AdsKeeperHandler.h"
#include "framework/core/ads/AdsManagerDelegate.h"
#include "framework/core/ads/NativeInterstitialAdReportEventsObserver.h"
#include "framework/core/ads/SingleAds.h"

namespace mavo::sdk::framework {

template <class T>
class NativeInterstitialAd : public SingleAds<T>, public IAdsKeeper {
 public:
  NativeInterstitialAd() { this->AddObserver(std::make_shared<NativeInterstitialAdReportEventsObserver>()); }
  framework::AdType AdType() const final { return framework::AdType::Native; }
  AdCause ValidateShow(const std::string& scene, bool ignoreCheck, const ObjectMap&) override {
    if (ignoreCheck) return AdCause::Success;
    return AdsManagerDelegate::RequireInstance().CanShowNativeInterstitial(scene);
  }
};

}  // namespace mavo::sdk::framework
