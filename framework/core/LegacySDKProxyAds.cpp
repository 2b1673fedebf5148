// The facade's ad members, over the platform's ad network.
#include "framework/core/LegacySDKProxy.h"
#include "engine/core/Engine.h"
#include "platform/adnetwork/TestAdNetwork.h"

namespace mavo::sdk::framework {
namespace {
using platform::adnetwork::AdFormat;
platform::adnetwork::TestAdNetwork& Ads() { return platform::adnetwork::TestAdNetwork::Instance(); }
}  // namespace

void LegacySDKProxy::InitAds() { Ads().Initialize(); }

bool LegacySDKProxy::IsAdsReady() { return Ads().IsInitialized(); }

bool LegacySDKProxy::IsRewardAdReady() { return Ads().IsReady(AdFormat::Rewarded); }

void LegacySDKProxy::LoadRewardAd() { Ads().Load(AdFormat::Rewarded); }

void LegacySDKProxy::ShowRewardAd(const std::string& placement, std::function<void(std::string, bool)> onResult,
                                  std::function<void()>) {
  Ads().Show(AdFormat::Rewarded, placement, [placement, onResult = std::move(onResult)](bool rewarded) {
    if (onResult) onResult(placement, rewarded);
  });
}

bool LegacySDKProxy::IsInterstitialAdReady() { return Ads().IsReady(AdFormat::Interstitial); }

void LegacySDKProxy::LoadInterstitialAd() { Ads().Load(AdFormat::Interstitial); }

void LegacySDKProxy::ShowInterstitial(const std::string& placement, std::function<bool()> canShow,
                                      std::function<void(bool)> onComplete) {
  if (canShow && !canShow()) {
    // Refused by the caller's last check: reported like a failed show, in a later frame.
    if (onComplete) engine::PostToMain([onComplete = std::move(onComplete)] { onComplete(false); });
    return;
  }
  Ads().Show(AdFormat::Interstitial, placement, std::move(onComplete));
}

void LegacySDKProxy::ShowBanner(const std::string& sceneName) { Ads().ShowBanner(sceneName); }

void LegacySDKProxy::HideBanner() { Ads().HideBanner(); }

}  // namespace mavo::sdk::framework
