#pragma once
// The remote init parameters: "plexa_ads_init_parameters" read once per provider, on the first
// request, and kept; an absent, empty or unreadable value gives the empty profile (the default
// platforms), never a failure. Main thread.
#include <memory>
#include <optional>
#include <string>

#include "framework/ads/plexa/AdEngineConfigProviders.h"
#include "framework/core/remoteconfig/IRemoteConfig.h"

namespace mavo::sdk::framework::ads::plexa {

class FirebaseConfigPlexaAdsInitProvider final : public IRemoteAdsPlexaAdsInitProvider {
 public:
  static constexpr const char* Tag = "FirebaseConfigPlexaAdsInitProvider";
  static constexpr const char* RemoteKey = "plexa_ads_init_parameters";

  FirebaseConfigPlexaAdsInitProvider();
  // A null service fails on "remoteConfigManager".
  explicit FirebaseConfigPlexaAdsInitProvider(std::shared_ptr<IRemoteConfig> remoteConfigManager);

  PlexaAdsRemoteInitProfile RequestPlexaAdsInitProfile() override;
  PlexaAdsRemoteInitProfile UpdateConfigSync(const std::string& configJson);

 private:
  std::shared_ptr<IRemoteConfig> _remoteConfigManager;
  std::optional<PlexaAdsRemoteInitProfile> _initProfile;
};

}  // namespace mavo::sdk::framework::ads::plexa
