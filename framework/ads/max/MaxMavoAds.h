#pragma once
// The ad engine over the MAX mediation SDK, whose desktop stand-in is the platform's test ad
// network: starting the engine brings the network up. It serves interstitials and rewarded ads,
// and banners when the ads profile names a banner unit; never native ads.
#include <memory>

#include "framework/core/ads/MavoAdsSdk.h"

namespace mavo::sdk::framework::ads {

class MaxMavoAds final : public MavoAdsSdk {
 public:
  static const std::shared_ptr<MaxMavoAds>& Instance();

  std::string AdPlatform() const override { return "MAX"; }
  engine::Task<bool> InitSdk(std::optional<MavoUser> user) override;
  std::set<AdType> GetSupportedAdType() const override;
  std::optional<std::string> GetConfig(const std::string& key) const override { return std::nullopt; }
};

}  // namespace mavo::sdk::framework::ads
