#pragma once
// Whether the current ads configurations enable Amazon bidding, for the engine's start and the
// units' failure contexts.
namespace mavo::sdk::framework::ads {

bool HasAmazonAds();
bool HasAmazonBannerAds();
bool HasAmazonInterstitialAds();
bool HasAmazonRewardedAds();

}  // namespace mavo::sdk::framework::ads
