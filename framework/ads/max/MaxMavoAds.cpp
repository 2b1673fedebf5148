#include "framework/ads/max/MaxMavoAds.h"

#include "framework/core/startup/RevaRuvCore.h"
#include "platform/adnetwork/MediationSdk.h"

namespace mavo::sdk::framework::ads {

engine::Task<bool> MaxMavoAds::InitSdk(std::optional<MavoUser>) {
  _sdk.Initialize();
  co_return _sdk.IsInitialized();
}

std::set<AdType> MaxMavoAds::GetSupportedAdType() const {
  std::set<AdType> types{AdType::Interstitial, AdType::Rewarded};
  RevaRuvCore* reva = RevaRuvCore::Instance();
  const auto& banner = reva ? reva->AdsProfile().BannerId : std::nullopt;
  if (banner && banner->Id().find_first_not_of(" \t") != std::string::npos) types.insert(AdType::Banner);
  return types;
}

}  // namespace mavo::sdk::framework::ads
