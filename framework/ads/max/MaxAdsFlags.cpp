/*
 * Reads each format's Amazon switch from the ads configuration, which every call fetches anew and
 * nothing here keeps. Without a manager the default configuration decides; HasAmazonAds is true
 * once one format has its switch on.
 */
#include "framework/ads/max/MaxAdsFlags.h"

#include "framework/core/ads/AdsManagerDelegate.h"

namespace mavo::sdk::framework::ads {
namespace {

AdsConfig Current() {
  AdsManagerDelegate* manager = AdsManagerDelegate::DelegateInstance();
  return manager ? manager->GetAdsConfig() : AdsConfig::Default();
}

}  // namespace

bool HasAmazonBannerAds() { return Current().BannerConfig.AmazonEnable; }
bool HasAmazonInterstitialAds() { return Current().InterstitialConfig.AmazonEnable; }
bool HasAmazonRewardedAds() { return Current().RewardedConfig.AmazonEnable; }
bool HasAmazonAds() { return HasAmazonBannerAds() || HasAmazonInterstitialAds() || HasAmazonRewardedAds(); }

}  // namespace mavo::sdk::framework::ads
