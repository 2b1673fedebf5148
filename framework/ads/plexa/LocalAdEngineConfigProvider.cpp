/*
 * Picks the factory builder that matches an ad format, and holds the refusal that
 * PlexaAdsConfigStore also raises for formats it cannot serve.
 */
#include "framework/ads/plexa/LocalAdEngineConfigProvider.h"

#include "framework/ads/plexa/AdEngineConfigFactory.h"
#include "framework/nativeads/engines/PlexaAdsEngineErrors.h"

namespace mavo::sdk::framework::ads::plexa {

void ThrowUnsupportedAdType(AdType adType) {
  throw ::mavo::varozu::ads::plexaads::ArgumentOutOfRangeException("adType", ::mavo::varozu::ads::plexaads::EnumName(adType),
                                                           "不支持的广告类型");
}

// Not a coroutine: it hands back what the builder returns, so for an unsupported format the
// refusal is thrown at the call itself, before the caller has a task to await.
engine::Task<std::string> LocalAdEngineConfigProvider::RequestConfigJson(AdType adType) {
  switch (adType) {
    case AdType::Banner: return AdEngineConfigFactory::BuildBannerAdsConfigJson();
    case AdType::Interstitial: return AdEngineConfigFactory::BuildInterstitialAdsConfigJson();
    case AdType::NativeInterstitial: return AdEngineConfigFactory::BuildNativeInterstitialAdsConfigJson();
    case AdType::Rewarded: return AdEngineConfigFactory::BuildRewardedAdsConfigJson();
    default: ThrowUnsupportedAdType(adType);
  }
}

}  // namespace mavo::sdk::framework::ads::plexa
