#pragma once
// The ad engine over the MAX mediation SDK. The engine is handed the SDK when it is built (on
// the desktop the platform's test ad network) and reaches it only through that interface:
// starting the engine brings the SDK up. It serves interstitials and rewarded ads, and banners
// when the ads profile names a banner unit; never native ads.
#include <memory>

#include "framework/core/ads/MavoAdsSdk.h"

namespace platform::adnetwork {
class MediationSdk;
}

namespace mavo::sdk::framework::ads {

class MaxMavoAds final : public MavoAdsSdk {
 public:
  // `sdk` outlives the engine.
  explicit MaxMavoAds(platform::adnetwork::MediationSdk& sdk) : _sdk(sdk) {}

  // The mediation SDK the engine was handed.
  platform::adnetwork::MediationSdk& Sdk() const { return _sdk; }

  std::string AdPlatform() const override { return "MAX"; }
  engine::Task<bool> InitSdk(std::optional<MavoUser> user) override;
  std::set<AdType> GetSupportedAdType() const override;
  std::optional<std::string> GetConfig(const std::string& key) const override { return std::nullopt; }

 private:
  platform::adnetwork::MediationSdk& _sdk;
};

}  // namespace mavo::sdk::framework::ads
