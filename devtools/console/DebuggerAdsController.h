#pragma once
// The console's ad observer: it binds three lifecycle observers (banner, interstitial, rewarded)
// to the ad units the framework's ads service hands out and turns their events into
// `AdStatusInfo` records raised through the ad hooks of the console's data source. It never
// shows an ad. It also tells its owner whenever the ads service's initialised state is published.
//
// Until the framework's screen-bound ads controller exists, the units come straight from the
// ads service's engine (the same units that controller will bind), and "the ads manager is
// ready" is the framework's start having finished with an ads manager made.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/reactive/CompositeDisposable.h"
#include "framework/core/ads/AdsLifecycleObserver.h"
#include "framework/core/ads/records/AdTypes.h"

namespace mavo::varozu::debugger {

class IDebuggerProxy;

class DebuggerAdsController {
 public:
  // `proxy` outlives the controller; it receives the records.
  DebuggerAdsController(IDebuggerProxy* proxy, std::function<void(bool)> onAdsReady);
  ~DebuggerAdsController();
  DebuggerAdsController(const DebuggerAdsController&) = delete;
  DebuggerAdsController& operator=(const DebuggerAdsController&) = delete;

  bool ShouldHide() const { return _shouldHide; }
  // Interstitial, native, rewarded, banner.
  std::vector<sdk::framework::AdType> SupportedAdTypes() const;
  // The unit id of a bundle's single ad unit, else "unknown".
  static std::string ExtractAdUnitId(const sdk::framework::AdsBundle& bundle);

  // Shared by every controller, built on first use (their callbacks run on the main thread).
  static const std::shared_ptr<sdk::framework::AdsLifecycleObserver>& BannerObserver();
  static const std::shared_ptr<sdk::framework::AdsLifecycleObserver>& InterstitialObserver();
  static const std::shared_ptr<sdk::framework::AdsLifecycleObserver>& RewardedObserver();

 private:
  void ProcessAdsManagerReady(bool ready);

  bool _shouldHide = true;
  std::function<void(bool)> _onAdsReady;
  bool _bound = false;
  engine::CompositeDisposable _subscriptions;
};

}  // namespace mavo::varozu::debugger
