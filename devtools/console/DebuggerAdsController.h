#pragma once
// The console's ad observer: an ads controller of the framework's kind that never shows an ad. It
// binds three lifecycle observers (banner, interstitial, rewarded) to the units the ads service
// hands out and turns their events into `AdStatusInfo` records raised through the ad hooks of the
// console's data source; it also tells its owner whenever the ads service's initialised state is
// published. Made by `Create` (the controller is owned by a shared pointer); main thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/ads/AdsController.h"
#include "framework/core/ads/AdsLifecycleObserver.h"
#include "framework/core/ads/records/AdTypes.h"

namespace mavo::varozu::debugger {

class IDebuggerProxy;

class DebuggerAdsController final : public sdk::framework::AdsController {
 public:
  // `proxy` outlives the controller and receives the records; from now on the controller follows
  // the ads manager's readiness.
  static std::shared_ptr<DebuggerAdsController> Create(IDebuggerProxy* proxy, std::function<void(bool)> onAdsReady);
  DebuggerAdsController(IDebuggerProxy* proxy, std::function<void(bool)> onAdsReady);
  ~DebuggerAdsController() override;

  bool ShouldHide() const override { return _shouldHide; }
  // Interstitial, native, rewarded, banner.
  std::vector<sdk::framework::AdType> SupportedAdTypes() const override;
  // The unit id of a bundle's single ad unit, else "unknown".
  static std::string ExtractAdUnitId(const sdk::framework::AdsBundle& bundle);

  // Shared by every controller and never destroyed: units let go of them at exit. Their callbacks
  // run on the main thread.
  static const std::shared_ptr<sdk::framework::AdsLifecycleObserver>& BannerObserver();
  static const std::shared_ptr<sdk::framework::AdsLifecycleObserver>& InterstitialObserver();
  static const std::shared_ptr<sdk::framework::AdsLifecycleObserver>& RewardedObserver();

  // Ready: binds the interstitial, native and rewarded units (once) and passes the ads service's
  // initialised values to the owner.
  void ProcessAdsManagerReady(bool ready);

 private:
  void ListenToAdsManager();

  IDebuggerProxy* _proxy;  // not owning
  bool _shouldHide = true;
  std::function<void(bool)> _onAdsReady;
  bool _bound = false;
};

}  // namespace mavo::varozu::debugger
