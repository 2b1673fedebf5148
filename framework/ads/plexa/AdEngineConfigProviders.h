#pragma once
// The four sources the Plexa engine's configuration store stands on, each a small role so that the
// whole set can be swapped (the real one, or the mock set of a debug launch). Awaitables complete
// on the main thread.
#include <string>

#include "engine/core/Task.h"
#include "framework/ads/plexa/AdEngineProfile.h"
#include "framework/ads/plexa/PlexaAdsRemoteInitProfile.h"
#include "framework/nativeads/records/AdType.h"

namespace mavo::sdk::framework::ads::plexa {

using AdType = ::mavo::varozu::ads::plexaads::AdType;
using AdPlatformType = ::mavo::varozu::ads::plexaads::AdPlatformType;

// Where on the content server each full-screen format's engine configuration lies.
class IRemoteAdEngineProfileProvider {
 public:
  virtual ~IRemoteAdEngineProfileProvider() = default;
  virtual engine::Task<AdEngineProfile> RequestProfile() = 0;
};

// The engine configuration found at a path of the content server.
class IRemoteAdEngineConfigProvider {
 public:
  virtual ~IRemoteAdEngineConfigProvider() = default;
  virtual engine::Task<std::string> RequestConfigJson(std::string configPath) = 0;
};

// The engine configuration built from the app's own ads profile.
class ILocalAdEngineConfigProvider {
 public:
  virtual ~ILocalAdEngineConfigProvider() = default;
  virtual engine::Task<std::string> RequestConfigJson(AdType adType) = 0;
};

// The ad platforms the bridge is started with.
class IRemoteAdsPlexaAdsInitProvider {
 public:
  virtual ~IRemoteAdsPlexaAdsInitProvider() = default;
  virtual PlexaAdsRemoteInitProfile RequestPlexaAdsInitProfile() = 0;
};

}  // namespace mavo::sdk::framework::ads::plexa
