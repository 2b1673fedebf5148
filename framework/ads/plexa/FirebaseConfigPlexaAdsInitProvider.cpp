/*
 * Supplies the ad platforms the bridge is started with, from one remote value. The first request
 * reads the text and UpdateConfigSync turns it into a profile, falling back to the empty profile
 * when it cannot. The outcome is kept in either case, so later requests do not look at the remote
 * value again.
 */
#include "framework/ads/plexa/FirebaseConfigPlexaAdsInitProvider.h"

#include <exception>

#include "framework/core/log/Log.h"
#include "framework/core/remoteconfig/RemoteConfigManager.h"
#include "framework/nativeads/records/ConversionErrors.h"
#include "framework/nativeads/records/RecordConversion.h"

namespace mavo::sdk::framework::ads::plexa {

namespace plexaads = ::mavo::varozu::ads::plexaads;

// Refers to the singleton through a pointer with an empty owner, so releasing it never deletes the
// service.
FirebaseConfigPlexaAdsInitProvider::FirebaseConfigPlexaAdsInitProvider()
    : FirebaseConfigPlexaAdsInitProvider(
          std::shared_ptr<IRemoteConfig>(std::shared_ptr<IRemoteConfig>(), &RemoteConfigManager::Instance())) {}

FirebaseConfigPlexaAdsInitProvider::FirebaseConfigPlexaAdsInitProvider(std::shared_ptr<IRemoteConfig> remoteConfigManager)
    : _remoteConfigManager(std::move(remoteConfigManager)) {
  if (!_remoteConfigManager) throw ::mavo::varozu::platform::tools::ArgumentNullException("remoteConfigManager");
}

PlexaAdsRemoteInitProfile FirebaseConfigPlexaAdsInitProvider::RequestPlexaAdsInitProfile() {
  if (_initProfile) return *_initProfile;
  // The "" default makes an absent value take the same way as an empty one.
  return UpdateConfigSync(_remoteConfigManager->GetString(RemoteKey, ""));
}

// Replaces the kept profile even when one is present, so a direct call changes what later requests
// return.
PlexaAdsRemoteInitProfile FirebaseConfigPlexaAdsInitProvider::UpdateConfigSync(const std::string& configJson) {
  if (configJson.empty()) {
    _initProfile = PlexaAdsRemoteInitProfile::DefaultEmpty();
    return *_initProfile;
  }
  try {
    _initProfile = PlexaAdsRemoteInitProfile::FromJson(configJson);
    Log::D("[UpdateConfigSync] Parsed plexa ads init profile: " + plexaads::conversion::CutForContext(configJson), Tag);
  } catch (...) {
    // Kept like a parsed profile: an unreadable text is not tried again by the next request.
    _initProfile = PlexaAdsRemoteInitProfile::DefaultEmpty();
    Log::E("[UpdateConfigSync] Failed to parse plexa ads init profile: " +
               plexaads::conversion::ErrorMessage(std::current_exception()),
           Tag, std::current_exception());
  }
  return *_initProfile;
}

}  // namespace mavo::sdk::framework::ads::plexa
