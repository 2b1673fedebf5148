#include "framework/ads/max/MaxMavoAds.h"

#include "framework/core/startup/RevaRuvCore.h"
#include "platform/adnetwork/TestAdNetwork.h"

namespace mavo::sdk::framework::ads {

const std::shared_ptr<MaxMavoAds>& MaxMavoAds::Instance() {
  static const std::shared_ptr<MaxMavoAds> instance = std::make_shared<MaxMavoAds>();
  return instance;
}

engine::Task<bool> MaxMavoAds::InitSdk(std::optional<MavoUser>) {
  auto& network = platform::adnetwork::TestAdNetwork::Instance();
  network.Initialize();
  co_return network.IsInitialized();
}

std::set<AdType> MaxMavoAds::GetSupportedAdType() const {
  std::set<AdType> types{AdType::Interstitial, AdType::Rewarded};
  RevaRuvCore* reva = RevaRuvCore::Instance();
  const auto& banner = reva ? reva->AdsProfile().BannerId : std::nullopt;
  if (banner && banner->Id().find_first_not_of(" \t") != std::string::npos) types.insert(AdType::Banner);
  return types;
}

}  // namespace mavo::sdk::framework::ads
