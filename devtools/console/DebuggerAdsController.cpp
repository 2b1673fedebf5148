#include "devtools/console/DebuggerAdsController.h"

#include <atomic>

#include "devtools/console/IDebuggerProxy.h"
#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/ads/AdsManager.h"
#include "framework/core/ads/MavoAdsSdk.h"
#include "framework/core/ads/SingleAds.h"
#include "framework/core/startup/RevaRuvCore.h"

namespace mavo::varozu::debugger {
namespace {

namespace fw = mavo::sdk::framework;

// The data source whose hooks the shared observers raise; the controller that made it last sets it.
std::atomic<IDebuggerProxy*> g_proxy{nullptr};

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { g_proxy.store(nullptr); });

// An observer callback raising `hook` of the current data source with a record of that kind.
fw::AdsCallback Raise(AdStatusHook& (IDebuggerProxy::*hook)(), AdsType type, AdStatusType status) {
  return [hook, type, status](const fw::AdsBundle& bundle) {
    IDebuggerProxy* proxy = g_proxy.load();
    if (!proxy) return;
    AdStatusInfo info;
    info.adUnitId = DebuggerAdsController::ExtractAdUnitId(bundle);
    info.adsType = type;
    info.status = status;
    (proxy->*hook)().Invoke(info);
  };
}

std::shared_ptr<fw::AdsLifecycleObserver> MakeObserver(fw::AdsLifecycleObserverDelegate::Callbacks callbacks) {
  return std::make_shared<fw::AdsLifecycleObserverDelegate>(std::move(callbacks), /*runOnMainThread=*/true);
}

// Binds `observer` to the unit the engine hands out for that format (nothing for its placeholder).
engine::Task<void> BindUnit(std::shared_ptr<fw::MavoAdsSdk> sdk, fw::AdType type, fw::AdId id,
                            std::shared_ptr<fw::AdsLifecycleObserver> observer) {
  std::shared_ptr<fw::Ads> unit;
  switch (type) {
    case fw::AdType::Interstitial: unit = co_await sdk->GetInterstitialAds(id); break;
    case fw::AdType::Native: unit = co_await sdk->GetNativeInterstitialAds(id); break;
    case fw::AdType::Rewarded: unit = co_await sdk->GetRewardsAds(); break;
    default: break;
  }
  if (unit && !unit->IsPlaceholder()) unit->AddObserver(std::move(observer));
}

fw::AdId IdOf(const std::optional<fw::AdUnitId>& unit) {
  fw::AdId id;
  if (unit) id.AdUnitId = *unit;
  return id;
}

}  // namespace

const std::shared_ptr<fw::AdsLifecycleObserver>& DebuggerAdsController::BannerObserver() {
  static const auto observer = MakeObserver({
      .name = "DebuggerBannerObserver",
      .onRequestLoad = Raise(&IDebuggerProxy::OnBadsLoad, AdsType::Banner, AdStatusType::Loading),
      .onAdLoaded = Raise(&IDebuggerProxy::OnBadsLoaded, AdsType::Banner, AdStatusType::Loaded),
      .onAdLoadFailed = Raise(&IDebuggerProxy::OnBadsFailed, AdsType::Banner, AdStatusType::LoadFailed),
      .onAdClicked = Raise(&IDebuggerProxy::OnBadsClick, AdsType::Banner, AdStatusType::Clicked),
  });
  return observer;
}

const std::shared_ptr<fw::AdsLifecycleObserver>& DebuggerAdsController::InterstitialObserver() {
  static const auto observer = MakeObserver({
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
  static const auto observer = MakeObserver({
      .name = "DebuggerRewardedObserver",
      .onRequestLoad = Raise(&IDebuggerProxy::OnRadsLoad, AdsType::Rewarded, AdStatusType::Loading),
      .onAdLoaded = Raise(&IDebuggerProxy::OnRadsLoaded, AdsType::Rewarded, AdStatusType::Loaded),
      .onAdLoadFailed = Raise(&IDebuggerProxy::OnRadsFailed, AdsType::Rewarded, AdStatusType::LoadFailed),
      .onAdDisplayFailed = Raise(&IDebuggerProxy::OnRadsFailed, AdsType::Rewarded, AdStatusType::DisplayFailed),
      .onAdHidden = Raise(&IDebuggerProxy::OnRadsClose, AdsType::Rewarded, AdStatusType::Closed),
  });
  return observer;
}

DebuggerAdsController::DebuggerAdsController(IDebuggerProxy* proxy, std::function<void(bool)> onAdsReady)
    : _onAdsReady(std::move(onAdsReady)) {
  g_proxy.store(proxy);
  _subscriptions.Add(fw::RevaRuvCore::ObservableInitialized()
                         .Select([](const bool& started) { return started && fw::AdsManager::Instance() != nullptr; })
                         .DistinctUntilChanged()
                         .Subscribe([this](const bool& ready) { ProcessAdsManagerReady(ready); }));
}

DebuggerAdsController::~DebuggerAdsController() {
  _subscriptions.Dispose();
}

std::vector<fw::AdType> DebuggerAdsController::SupportedAdTypes() const {
  return {fw::AdType::Interstitial, fw::AdType::Native, fw::AdType::Rewarded, fw::AdType::Banner};
}

std::string DebuggerAdsController::ExtractAdUnitId(const fw::AdsBundle& bundle) {
  if (const auto* single = dynamic_cast<const fw::SingleAdsBase*>(bundle.Ads.get())) return single->AdUnitId().Id();
  return "unknown";
}

void DebuggerAdsController::ProcessAdsManagerReady(bool ready) {
  fw::AdsManager* manager = ready ? fw::AdsManager::Instance() : nullptr;
  if (!manager) return;
  if (!_bound) {
    _bound = true;
    const std::shared_ptr<fw::MavoAdsSdk> sdk = manager->AdsSdk();
    fw::RevaRuvCore* core = fw::RevaRuvCore::Instance();
    const fw::AdsProfile profile = core ? core->AdsProfile() : fw::RevaRuvCore::CurrentAppSpec()->AdsProfile();
    if (sdk) {
      engine::Forget(BindUnit(sdk, fw::AdType::Interstitial, IdOf(profile.InterstitialId), InterstitialObserver()));
      engine::Forget(BindUnit(sdk, fw::AdType::Native, IdOf(profile.NativeInterstitialId), InterstitialObserver()));
      engine::Forget(BindUnit(sdk, fw::AdType::Rewarded, IdOf(profile.RewardsId), RewardedObserver()));
    }
  }
  _subscriptions.Add(manager->ObservableInitialized().Subscribe([this](const bool& initialized) {
    if (_onAdsReady) _onAdsReady(initialized);
  }));
}

}  // namespace mavo::varozu::debugger
