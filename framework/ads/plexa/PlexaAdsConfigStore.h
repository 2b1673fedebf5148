#pragma once
// The one place the Plexa engine asks for a unit's engine configuration and for the platforms the
// bridge starts with. Banner and native interstitial come from the local source; interstitial and
// rewarded from the remote profile's path, downloaded; MRec is refused before anything is asked.
// Failures of the sources reach the caller unchanged. No cache and no state of its own.
#include <memory>
#include <string>

#include "framework/ads/plexa/AdEngineConfigProviders.h"

namespace mavo::sdk::framework::ads::plexa {

class PlexaAdsConfigStore {
 public:
  static constexpr const char* Tag = "PlexaAdsConfigStore";

  PlexaAdsConfigStore(std::shared_ptr<IRemoteAdEngineProfileProvider> profileProvider,
                      std::shared_ptr<IRemoteAdEngineConfigProvider> remoteConfigProvider,
                      std::shared_ptr<ILocalAdEngineConfigProvider> localConfigProvider,
                      std::shared_ptr<IRemoteAdsPlexaAdsInitProvider> initProfileProvider);

  // The store of a start-up: the mock set in a launch with both "mavo_debug" and "mavo_enable_mock"
  // true, else the real sources over the framework's services.
  static std::shared_ptr<PlexaAdsConfigStore> CreateForLaunch();
  // Whether this launch asks for the mock set.
  static bool MockRequested();

  // Throws the argument-out-of-range error on "adType" for a format without configuration.
  engine::Task<std::string> RequestAdEngineConfig(AdType adType);
  engine::Task<std::string> RequestRemoteConfig(AdType adType);
  PlexaAdsRemoteInitProfile RequestPlexaAdsInitProfile();

 private:
  std::shared_ptr<IRemoteAdEngineProfileProvider> _profileProvider;
  std::shared_ptr<IRemoteAdEngineConfigProvider> _remoteConfigProvider;
  std::shared_ptr<ILocalAdEngineConfigProvider> _localConfigProvider;
  std::shared_ptr<IRemoteAdsPlexaAdsInitProvider> _initProfileProvider;
};

}  // namespace mavo::sdk::framework::ads::plexa
