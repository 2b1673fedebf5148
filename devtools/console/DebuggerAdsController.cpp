/*
 * Turns ad lifecycle callbacks into records raised on the hooks of the console's data source.
 * Three process-wide observers, one per ad format, are handed to the base controller; their
 * callbacks hold no controller and look up the current data source in one atomic pointer each time
 * they fire. Creating a controller sets that pointer, then subscribes to the ads manager's
 * readiness. The first usable readiness binds the ad formats and forwards the service's
 * initialization state to the owner's callback.
 */
#include "devtools/console/DebuggerAdsController.h"

#include <atomic>
#include <utility>

#include "devtools/console/IDebuggerProxy.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/ads/AdsManager.h"
#include "framework/core/ads/AdsManagerDelegate.h"
#include "framework/core/ads/SingleAds.h"

namespace mavo::varozu::debugger {
namespace {

namespace fw = mavo::sdk::framework;

// The data source whose hooks the shared observers raise; the controller that made it last sets it.
std::atomic<IDebuggerProxy*> g_proxy{nullptr};

// Registered during static initialization, so a reset also drops the data source and later
// callbacks do nothing until another controller is made.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { g_proxy.store(nullptr); });

// An observer callback raising `hook` of the current data source with a record of that kind.
fw::AdsCallback Raise(AdStatusHook& (IDebuggerProxy::*hook)(), AdsType type, AdStatusType status) {
  // Captures the hook as a member pointer, not a data source, so an observer built for one
  // controller serves the next one too.
  return [hook, type, status](const fw::AdsBundle& bundle) {
    IDebuggerProxy* proxy = g_proxy.load();
    if (!proxy) return;
    AdStatusInfo info;
    info.adUnitId = DebuggerAdsController::ExtractAdUnitId(bundle);
    // Fields not set here keep their defaults: a LoadFailed record, for example, carries errorCode
    // 0 and an empty network.
    info.adsType = type;
    info.status = status;
    (proxy->*hook)().Invoke(info);
  };
}

const std::shared_ptr<fw::AdsLifecycleObserver>& Keep(fw::AdsLifecycleObserverDelegate::Callbacks callbacks) {
  // The shared pointer itself is on the heap and never deleted, so the returned reference stays
  // valid even while statics are destroyed at exit.
  auto* observer = new std::shared_ptr<fw::AdsLifecycleObserver>(
      std::make_shared<fw::AdsLifecycleObserverDelegate>(std::move(callbacks), /*runOnMainThread=*/true));
  return *observer;
}

}  // namespace

const std::shared_ptr<fw::AdsLifecycleObserver>& DebuggerAdsController::BannerObserver() {
  static const std::shared_ptr<fw::AdsLifecycleObserver>& observer = Keep({
      .name = "DebuggerBannerObserver",
      .onRequestLoad = Raise(&IDebuggerProxy::OnBadsLoad, AdsType::Banner, AdStatusType::Loading),
      .onAdLoaded = Raise(&IDebuggerProxy::OnBadsLoaded, AdsType::Banner, AdStatusType::Loaded),
      .onAdLoadFailed = Raise(&IDebuggerProxy::OnBadsFailed, AdsType::Banner, AdStatusType::LoadFailed),
      .onAdClicked = Raise(&IDebuggerProxy::OnBadsClick, AdsType::Banner, AdStatusType::Clicked),
  });
  return observer;
}

// Load and display failures both go through OnIadsFailed; a handler tells them apart by the
// record's status, LoadFailed or DisplayFailed.
const std::shared_ptr<fw::AdsLifecycleObserver>& DebuggerAdsController::InterstitialObserver() {
  static const std::shared_ptr<fw::AdsLifecycleObserver>& observer = Keep({
      .name = "DebuggerInterstitialObserver",
      .onRequestLoad = Raise(&IDebuggerProxy::OnIadsLoad, AdsType::Interstitial, AdStatusType::Loading),
      .onAdLoaded = Raise(&IDebuggerProxy::OnIadsLoaded, AdsType::Interstitial, AdStatusType::Loaded),
      .onAdLoadFailed = Raise(&IDebuggerProxy::OnIadsFailed, AdsType::Interstitial, AdStatusType::LoadFailed),
      .onAdDisplayFailed = Raise(&IDebuggerProxy::OnIadsFailed, AdsType::Interstitial, AdStatusType::DisplayFailed),
      .onAdHidden = Raise(&IDebuggerProxy::OnIadsClose, AdsType::Interstitial, AdStatusType::Closed),
  });
  return observer;
}

const std::shared_ptr<fw::AdsLifecycleObserver>& DebuggerAdsController::RewardedObserver() {
  static const std::shared_ptr<fw::AdsLifecycleObserver>& observer = Keep({
      .name = "DebuggerRewardedObserver",
      .onRequestLoad = Raise(&IDebuggerProxy::OnRadsLoad, AdsType::Rewarded, AdStatusType::Loading),
      .onAdLoaded = Raise(&IDebuggerProxy::OnRadsLoaded, AdsType::Rewarded, AdStatusType::Loaded),
      .onAdLoadFailed = Raise(&IDebuggerProxy::OnRadsFailed, AdsType::Rewarded, AdStatusType::LoadFailed),
      .onAdDisplayFailed = Raise(&IDebuggerProxy::OnRadsFailed, AdsType::Rewarded, AdStatusType::DisplayFailed),
      .onAdHidden = Raise(&IDebuggerProxy::OnRadsClose, AdsType::Rewarded, AdStatusType::Closed),
  });
  return observer;
}

// Use this rather than the constructor, which leaves the controller without its readiness
// subscription.
std::shared_ptr<DebuggerAdsController> DebuggerAdsController::Create(IDebuggerProxy* proxy,
                                                                     std::function<void(bool)> onAdsReady) {
  auto controller = std::make_shared<DebuggerAdsController>(proxy, std::move(onAdsReady));
  // Only once the shared pointer owns it: a readiness already published binds at once, and the
  // binds hold the controller weakly.
  controller->ListenToAdsManager();
  return controller;
}

DebuggerAdsController::DebuggerAdsController(IDebuggerProxy* proxy, std::function<void(bool)> onAdsReady)
    : AdsController(BannerObserver(), InterstitialObserver(), RewardedObserver()),
      _proxy(proxy),
      _onAdsReady(std::move(onAdsReady)) {
  // The newest controller wins: from here on, the shared observers report to its data source, even
  // for ads an older controller bound.
  g_proxy.store(proxy);
}

DebuggerAdsController::~DebuggerAdsController() {
  // Records still on their way to the main thread find no data source of a controller that is gone.
  IDebuggerProxy* mine = _proxy;
  // Clears the pointer only if it is still this controller's. If A is made, then B with another
  // data source, destroying A leaves B's in place.
  g_proxy.compare_exchange_strong(mine, nullptr);
}

void DebuggerAdsController::ListenToAdsManager() {
  std::weak_ptr<DebuggerAdsController> weak = std::static_pointer_cast<DebuggerAdsController>(shared_from_this());
  AddSubscription(fw::AdsManager::ObservableAdsManagerReady().Subscribe([weak](const bool& ready) {
    if (auto self = weak.lock()) self->ProcessAdsManagerReady(ready);
  }));
}

std::vector<fw::AdType> DebuggerAdsController::SupportedAdTypes() const {
  return {fw::AdType::Interstitial, fw::AdType::Native, fw::AdType::Rewarded, fw::AdType::Banner};
}

std::string DebuggerAdsController::ExtractAdUnitId(const fw::AdsBundle& bundle) {
  // The cast yields null both for a bundle without ads and for ads of another kind, so both report
  // "unknown".
  if (const auto* single = dynamic_cast<const fw::SingleAdsBase*>(bundle.Ads.get())) return single->AdUnitId().Id();
  return "unknown";
}

void DebuggerAdsController::ProcessAdsManagerReady(bool ready) {
  if (!ready) return;
  fw::AdsManagerDelegate* service = fw::AdsManagerDelegate::DelegateInstance();
  // The service is checked before the flag is set, so a readiness that comes without a service
  // doesn't use up the one binding; a later one can still bind. After that, repeated readiness
  // returns here.
  if (!service || std::exchange(_bound, true)) return;
  BindInterstitialAd();
  BindNativeInterstitialAd();
  BindRewardedAd();
  std::weak_ptr<DebuggerAdsController> weak = std::static_pointer_cast<DebuggerAdsController>(shared_from_this());
  AddSubscription(service->ObservableInitialized().Subscribe([weak](const bool& initialized) {
    auto self = weak.lock();
    // Passes false on as well as true, and may run once per published value; an empty callback is
    // skipped.
    if (self && self->_onAdsReady) self->_onAdsReady(initialized);
  }));
}

}  // namespace mavo::varozu::debugger
