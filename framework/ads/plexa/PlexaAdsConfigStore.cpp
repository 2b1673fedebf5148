/*
 * Routes a request for an engine configuration to one of the injected sources by ad format. The
 * remote branch takes two steps: it awaits the profile, then passes the path found there to the
 * remote config provider. CreateForLaunch picks the mock or the real sources from the launch
 * arguments, and the store works with that set from then on.
 */
#include "framework/ads/plexa/PlexaAdsConfigStore.h"

#include "framework/ads/plexa/FirebaseConfigAdEngineProfileProvider.h"
#include "framework/ads/plexa/FirebaseConfigPlexaAdsInitProvider.h"
#include "framework/ads/plexa/FirebaseStorageAdEngineConfigProvider.h"
#include "framework/ads/plexa/LocalAdEngineConfigProvider.h"
#include "framework/ads/plexa/MockConfigProviders.h"
#include "framework/core/log/Log.h"
#include "framework/core/settings/LaunchArgsService.h"
#include "framework/nativeads/records/ConversionErrors.h"

namespace mavo::sdk::framework::ads::plexa {

PlexaAdsConfigStore::PlexaAdsConfigStore(std::shared_ptr<IRemoteAdEngineProfileProvider> profileProvider,
                                         std::shared_ptr<IRemoteAdEngineConfigProvider> remoteConfigProvider,
                                         std::shared_ptr<ILocalAdEngineConfigProvider> localConfigProvider,
                                         std::shared_ptr<IRemoteAdsPlexaAdsInitProvider> initProfileProvider)
    : _profileProvider(std::move(profileProvider)),
      _remoteConfigProvider(std::move(remoteConfigProvider)),
      _localConfigProvider(std::move(localConfigProvider)),
      _initProfileProvider(std::move(initProfileProvider)) {}

bool PlexaAdsConfigStore::MockRequested() {
  // The launch extras are read only in a debug run.
  return LaunchArgsService::GetBool("mavo_debug") == true && LaunchArgsService::GetBool("mavo_enable_mock") == true;
}

std::shared_ptr<PlexaAdsConfigStore> PlexaAdsConfigStore::CreateForLaunch() {
  // The four sources are swapped together: the mock config provider answers just the paths of the
  // mock profile, so a mixed set would end in empty texts.
  if (MockRequested())
    return std::make_shared<PlexaAdsConfigStore>(
        std::make_shared<MockRemoteAdEngineProfileProvider>(), std::make_shared<MockRemoteAdEngineConfigProvider>(),
        std::make_shared<MockLocalAdEngineConfigProvider>(), std::make_shared<MockRemoteAdsPlexaAdsInitProvider>());
  return std::make_shared<PlexaAdsConfigStore>(
      std::make_shared<FirebaseConfigAdEngineProfileProvider>(),
      std::make_shared<FirebaseStorageAdEngineConfigProvider>(), std::make_shared<LocalAdEngineConfigProvider>(),
      std::make_shared<FirebaseConfigPlexaAdsInitProvider>());
}

// Not a coroutine: an unsupported format throws at the call, while a missing path is raised inside
// the coroutine of RequestRemoteConfig.
engine::Task<std::string> PlexaAdsConfigStore::RequestAdEngineConfig(AdType adType) {
  switch (adType) {
    case AdType::Banner: return _localConfigProvider->RequestConfigJson(AdType::Banner);
    case AdType::Interstitial: return RequestRemoteConfig(AdType::Interstitial);
    case AdType::NativeInterstitial: return _localConfigProvider->RequestConfigJson(AdType::NativeInterstitial);
    case AdType::Rewarded: return RequestRemoteConfig(AdType::Rewarded);
    default: ThrowUnsupportedAdType(adType);
  }
}

engine::Task<std::string> PlexaAdsConfigStore::RequestRemoteConfig(AdType adType) {
  // Kept as a local copy across the steps below. The remote provider is read through this after
  // the suspension, so the store must outlive the task.
  const AdEngineProfile profile = co_await _profileProvider->RequestProfile();
  std::optional<std::string> path;
  // Wider than what RequestAdEngineConfig sends here: a direct call may also ask for native
  // interstitial. A format without a path, such as Banner, is refused only after the profile was
  // requested.
  switch (adType) {
    case AdType::Interstitial: path = profile.InterstitialConfigPath(); break;
    case AdType::NativeInterstitial: path = profile.NativeInterstitialConfigPath(); break;
    case AdType::Rewarded: path = profile.RewardedConfigPath(); break;
    default: ThrowUnsupportedAdType(adType);
  }
  // The profile may hold no path for the format, and both the log line and the request below
  // dereference it.
  if (!path) throw ::mavo::varozu::platform::tools::ArgumentNullException("configPath");
  Log::D("RequestAdEngindConfig configPath: " + *path, Tag);
  co_return co_await _remoteConfigProvider->RequestConfigJson(*path);
}

PlexaAdsRemoteInitProfile PlexaAdsConfigStore::RequestPlexaAdsInitProfile() {
  return _initProfileProvider->RequestPlexaAdsInitProfile();
}

}  // namespace mavo::sdk::framework::ads::plexa
