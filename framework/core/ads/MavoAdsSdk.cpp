/*
 * Gives the base engine's fallback answers: the unit getters wrap `FakeAds::Instance()` in a task
 * made from a ready value and ignore the id, scene or observer passed in, so an engine overrides
 * only the formats it serves.
 */
#include "framework/core/ads/MavoAdsSdk.h"

#include "framework/core/ads/FakeAds.h"

namespace mavo::sdk::framework {

engine::Task<std::shared_ptr<Ads>> MavoAdsSdk::GetInterstitialAds(AdId) {
  return engine::FromResult(std::shared_ptr<Ads>(FakeAds::Instance()));
}

engine::Task<std::shared_ptr<Ads>> MavoAdsSdk::GetNativeInterstitialAds(AdId) {
  return engine::FromResult(std::shared_ptr<Ads>(FakeAds::Instance()));
}

engine::Task<std::shared_ptr<Ads>> MavoAdsSdk::GetRewardsAds() {
  return engine::FromResult(std::shared_ptr<Ads>(FakeAds::Instance()));
}

engine::Task<std::shared_ptr<Ads>> MavoAdsSdk::CreateBannerAds(std::string, std::shared_ptr<AdsLifecycleObserver>) {
  return engine::FromResult(std::shared_ptr<Ads>(FakeAds::Instance()));
}

// The method name is not looked at; the caller gets an empty `std::any`.
engine::Task<std::any> MavoAdsSdk::Invoke(std::string, std::any) { return engine::FromResult(std::any()); }

}  // namespace mavo::sdk::framework
