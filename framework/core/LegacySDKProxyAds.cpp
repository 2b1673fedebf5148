// The facade's ad members, over the mediation SDK the launch's MAX engine was handed, and the ad
// dispatchers.
#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "framework/ads/max/MaxMavoAds.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/ads/AdsManager.h"
#include "framework/core/log/Log.h"
#include "framework/core/net/NetworkUtils.h"
#include "framework/core/startup/RevaRuv.h"
#include "platform/adnetwork/MediationSdk.h"

namespace mavo::sdk::framework {
namespace {

using platform::adnetwork::AdEvent;
using platform::adnetwork::AdFormat;
using C = LegacySDKProxy::Callbacks;

// The SDK of the launch's engine; null before the ads manager built one (or with an engine that
// is not over a mediation SDK).
platform::adnetwork::MediationSdk* Network() {
  AdsManager* manager = AdsManager::Instance();
  auto* max = manager ? dynamic_cast<ads::MaxMavoAds*>(manager->AdsSdk().get()) : nullptr;
  return max ? &max->Sdk() : nullptr;
}

bool AdsInitialized() {
  try {
    AdsManagerDelegate* ads = AdsManagerDelegate::DelegateInstance();
    return ads && ads->IsInitialized();
  } catch (...) {
    Log::E("IsAdsReady failed", "LegacyAdsImpl", std::current_exception());
    return false;
  }
}

void NotInitialized() { Log::D("IsAdsInitialized false!", "LegacyAdsImpl"); }

bool FormatReady(AdFormat format) {
  if (!LegacySDKProxy::IsInited() || !NetworkUtils::IsNetworkConnected()) return false;
  if (!AdsInitialized()) {
    NotInitialized();
    return false;
  }
  platform::adnetwork::MediationSdk* network = Network();
  return network && network->IsReady(format);
}

AdsBundle Bundle(const std::string& placement) {
  AdsBundle bundle;
  bundle.AdUnitId = "unknown";
  if (!placement.empty()) bundle.Arguments["ad_placement"] = placement;
  return bundle;
}

void Deliver(const std::string& placement, const AdsResult& result, const std::function<void(std::string, bool)>& onResult,
             const std::function<void(std::string, AdsResult)>& onAdsResultHandler) {
  if (onResult) onResult(placement, result.Cause == AdCause::Success);
  if (onAdsResultHandler) onAdsResultHandler(placement, result);
}

// Every answer reaches the caller in a later main-thread step, as an ads controller's would.
void Answer(std::string placement, AdsResult result, std::function<void(std::string, bool)> onResult,
            std::function<void(std::string, AdsResult)> onAdsResultHandler) {
  engine::PostToMain([placement = std::move(placement), result = std::move(result), onResult = std::move(onResult),
                      onAdsResultHandler = std::move(onAdsResultHandler)] {
    Deliver(placement, result, onResult, onAdsResultHandler);
  });
}

void OnNetworkEvent(AdEvent event, AdFormat format, const std::string& placement) {
  using D = LegacySDKProxy::Dispatcher::Ads;
  const AdsBundle bundle = Bundle(placement);
  switch (format) {
    case AdFormat::Banner:
      if (event == AdEvent::LoadRequested) D::InvokeOnBannerADStartLoad(bundle);
      if (event == AdEvent::Loaded) D::InvokeOnBannerADLoaded(bundle);
      return;
    case AdFormat::Interstitial:
      switch (event) {
        case AdEvent::LoadRequested: D::InvokeOnInterstitialADStartLoad(bundle); return;
        case AdEvent::Loaded: D::InvokeOnInterstitialADLoaded(bundle); return;
        case AdEvent::LoadFailed: D::InvokeOnInterstitialAdsLoadFailed(bundle); return;
        case AdEvent::DisplayFailed: D::InvokeOnInterstitialAdsDisplayFailed(bundle); return;
        case AdEvent::Displayed: D::InvokeOnInterstitialADDisplayed(bundle); return;
        case AdEvent::Hidden: D::InvokeOnInterstitialADClosed(bundle); return;
      }
      return;
    case AdFormat::Rewarded:
      switch (event) {
        case AdEvent::LoadRequested: D::InvokeOnRewardedADStartLoad(bundle); return;
        case AdEvent::Loaded: D::InvokeOnRewardedADLoaded(bundle); return;
        case AdEvent::LoadFailed: D::InvokeOnRewardedADLoadFailed(bundle); return;
        case AdEvent::DisplayFailed: D::InvokeOnRewardedADDisplayFailed(bundle); return;
        case AdEvent::Displayed: D::InvokeOnRewardedADDisplayed(bundle); return;
        case AdEvent::Hidden: D::InvokeOnRewardADClosed(bundle); return;
      }
      return;
  }
}

}  // namespace

engine::Subscription LegacySDKProxy::SubscribeAds() {
  if (platform::adnetwork::MediationSdk* network = Network()) network->SetEventListener(&OnNetworkEvent);
  AdsManager* ads = AdsManager::Instance();
  if (!ads) return {};
  auto told = std::make_shared<bool>(false);
  return ads->ObservableInitialized().Subscribe([told](const bool& initialized) {
    if (!initialized || *told) return;
    *told = true;
    // One frame after the ads layer reported it.
    engine::Forget([]() -> engine::Task<void> {
      co_await engine::NextFrame();
      Dispatcher::Ads::InvokeOnAdsInitComplete();
    }());
  });
}

bool LegacySDKProxy::IsAdsReady() { return AdsInitialized(); }

bool LegacySDKProxy::IsInterstitialAdReady() { return FormatReady(AdFormat::Interstitial); }

// The engine of this launch serves no native ads.
bool LegacySDKProxy::IsNativeInterstitialAdReady() {
  if (!IsInited() || !NetworkUtils::IsNetworkConnected()) return false;
  if (!AdsInitialized()) NotInitialized();
  return false;
}

bool LegacySDKProxy::IsRewardAdReady() { return FormatReady(AdFormat::Rewarded); }

void LegacySDKProxy::LoadInterstitialAd() {
  platform::adnetwork::MediationSdk* network = Network();
  if (IsInited() && network) network->Load(AdFormat::Interstitial);
}

void LegacySDKProxy::LoadRewardAd() {
  platform::adnetwork::MediationSdk* network = Network();
  if (IsInited() && network) network->Load(AdFormat::Rewarded);
}

void LegacySDKProxy::CheckAndShowInterstitial(const std::string& placement, AdsChecker checker,
                                              std::function<void(std::string, bool)> onResult,
                                              std::function<void(std::string, AdsResult)> onAdsResultHandler) {
  const AdType type = AdType::Interstitial;
  if (!AdsInitialized()) {
    Answer(placement, AdsResult::Build(type, AdCause::SdkNotReady), std::move(onResult), std::move(onAdsResultHandler));
    return;
  }
  platform::adnetwork::MediationSdk* network = Network();
  if (!network || !network->IsReady(AdFormat::Interstitial)) {
    if (network) network->Load(AdFormat::Interstitial);
    Answer(placement, AdsResult::Build(type, AdCause::NotReady), std::move(onResult), std::move(onAdsResultHandler));
    return;
  }
  if (checker && !checker()) {
    Answer(placement, AdsResult::Build(type, AdCause::ImpCap), std::move(onResult), std::move(onAdsResultHandler));
    return;
  }
  network->Show(AdFormat::Interstitial, placement,
                 [placement, onResult = std::move(onResult), onAdsResultHandler = std::move(onAdsResultHandler)](bool shown) {
                   Deliver(placement, AdsResult::Build(AdType::Interstitial, shown ? AdCause::Success : AdCause::DisplayFailed),
                           onResult, onAdsResultHandler);
                 });
}

void LegacySDKProxy::CheckAndShowNativeInterstitial(const std::string& placement, AdsChecker,
                                                    std::function<void(std::string, bool)> onResult,
                                                    std::function<void(std::string, AdsResult)> onAdsResultHandler) {
  // No native unit: the request meets the placeholder, as with the MAX engine.
  Answer(placement, AdsResult::Build(AdType::Native, AdCause::NotImpl), std::move(onResult),
         std::move(onAdsResultHandler));
}

void LegacySDKProxy::ShowRewardAd(const std::string& placement, std::function<void(std::string, bool)> onResult,
                                  std::function<void()> loadingDialog) {
  Log::I("ShowRewardAd", "LegacyAdsImpl");
  if (!AdsInitialized() && !loadingDialog) {
    Log::I("ShowRewardAd failed IsAdsInitialized false !", "LegacyAdsImpl");
    if (onResult) onResult(placement, false);
    return;
  }
  auto closed = [placement, onResult = std::move(onResult)](bool rewarded) {
    Log::I(rewarded ? "ShowRewardAd success" : "ShowRewardAd failed", "LegacyAdsImpl");
    if (onResult) onResult(placement, rewarded);
  };
  if (platform::adnetwork::MediationSdk* network = Network()) {
    network->Show(AdFormat::Rewarded, placement, std::move(closed));
  } else {
    // No engine to show it: failed, in a later frame as a failed show is.
    engine::PostToMain([closed = std::move(closed)] { closed(false); });
  }
}

void LegacySDKProxy::ShowBanner(const std::string& scene) {
  if (!AdsInitialized()) return NotInitialized();
  if (platform::adnetwork::MediationSdk* network = Network()) network->ShowBanner(scene);
}

void LegacySDKProxy::HideBanner() {
  if (!AdsInitialized()) return NotInitialized();
  if (platform::adnetwork::MediationSdk* network = Network()) network->HideBanner();
}

// --- dispatchers: the event's own holder first, then its bundle form ---

void LegacySDKProxy::Dispatcher::Ads::InvokeOnAdsInitComplete() { C::Ads::OnAdsInitComplete.Invoke(); }
void LegacySDKProxy::Dispatcher::Ads::InvokeOnBannerADStartLoad(const AdsBundle& b) {
  C::Ads::OnBannerADStartLoad.Invoke(b.AdUnitId);
  C::AdsExt::OnBannerStartLoad.Invoke(b);
}
void LegacySDKProxy::Dispatcher::Ads::InvokeOnBannerADLoaded(const AdsBundle& b) {
  C::Ads::OnBannerADLoaded.Invoke();
  C::AdsExt::OnBannerLoaded.Invoke(b);
}
void LegacySDKProxy::Dispatcher::Ads::InvokeOnInterstitialADStartLoad(const AdsBundle& b) {
  C::Ads::OnInterstitialADStartLoad.Invoke(b.AdUnitId);
  C::AdsExt::OnInterstitialStartLoad.Invoke(b);
}
void LegacySDKProxy::Dispatcher::Ads::InvokeOnInterstitialADLoaded(const AdsBundle& b) {
  C::Ads::OnInterstitialADLoaded.Invoke();
  C::AdsExt::OnInterstitialLoaded.Invoke(b);
}
void LegacySDKProxy::Dispatcher::Ads::InvokeOnInterstitialAdsLoadFailed(const AdsBundle& b) {
  C::Ads::OnInterstitialAdsLoadFailed.Invoke(b);
  C::AdsExt::OnInterstitialLoadFailed.Invoke(b);
}
void LegacySDKProxy::Dispatcher::Ads::InvokeOnInterstitialAdsDisplayFailed(const AdsBundle& b) {
  C::Ads::OnInterstitialAdsDisplayFailed.Invoke(b);
  C::AdsExt::OnInterstitialDisplayFailed.Invoke(b);
}
void LegacySDKProxy::Dispatcher::Ads::InvokeOnInterstitialADDisplayed(const AdsBundle& b) {
  C::Ads::OnInterstitialADDisplayed.Invoke();
  C::AdsExt::OnInterstitialDisplayed.Invoke(b);
}
void LegacySDKProxy::Dispatcher::Ads::InvokeOnInterstitialADClicked(const AdsBundle& b) {
  C::Ads::OnInterstitialADClicked.Invoke();
  C::AdsExt::OnInterstitialClicked.Invoke(b);
}
void LegacySDKProxy::Dispatcher::Ads::InvokeOnInterstitialADClosed(const AdsBundle& b) {
  C::Ads::OnInterstitialADClosed.Invoke();
  C::AdsExt::OnInterstitialClosed.Invoke(b);
}
void LegacySDKProxy::Dispatcher::Ads::InvokeOnRewardedADStartLoad(const AdsBundle& b) {
  C::Ads::OnRewardedADStartLoad.Invoke(b.AdUnitId);
  C::AdsExt::OnRewardedStartLoad.Invoke(b);
}
void LegacySDKProxy::Dispatcher::Ads::InvokeOnRewardedADLoaded(const AdsBundle& b) {
  C::Ads::OnRewardedADLoaded.Invoke();
  C::AdsExt::OnRewardedLoaded.Invoke(b);
}
void LegacySDKProxy::Dispatcher::Ads::InvokeOnRewardedADLoadFailed(const AdsBundle& b) {
  C::Ads::OnRewardADFailed.Invoke();
  C::Ads::OnRewardedADLoadFailed.Invoke();
  C::AdsExt::OnRewardFailed.Invoke(b);
  C::AdsExt::OnRewardedLoadFailed.Invoke(b);
}
void LegacySDKProxy::Dispatcher::Ads::InvokeOnRewardedADDisplayFailed(const AdsBundle& b) {
  C::Ads::OnRewardedADDisplayFailed.Invoke();
  C::AdsExt::OnRewardedDisplayFailed.Invoke(b);
}
void LegacySDKProxy::Dispatcher::Ads::InvokeOnRewardedADDisplayed(const AdsBundle& b) {
  C::Ads::OnRewardedADDisplayed.Invoke();
  C::AdsExt::OnRewardedDisplayed.Invoke(b);
}
void LegacySDKProxy::Dispatcher::Ads::InvokeOnRewardedADClicked(const AdsBundle& b) {
  C::Ads::OnRewardedADClicked.Invoke();
  C::AdsExt::OnRewardedClicked.Invoke(b);
}
void LegacySDKProxy::Dispatcher::Ads::InvokeOnRewardADClosed(const AdsBundle& b) {
  C::Ads::OnRewardedADClosed.Invoke(b);
  C::AdsExt::OnRewardedClosed.Invoke(b);
}

}  // namespace mavo::sdk::framework
