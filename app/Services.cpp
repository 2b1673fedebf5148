#include "app/Services.h"

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "framework/core/LegacySDKProxy.h"
#include "platform/adsdk/TestAdNetwork.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/catalogue/RemoteConfigManager.h"

namespace app {

bool StartServices(const engine::AppSettings& settings, std::string& error) {
  if (!settings.logFile.empty() && !engine::Log::SetFile(settings.logFile)) {
    error = "cannot open log file '" + settings.logFile + "'";
    return false;
  }
  if (!settings.dataDir.empty()) engine::Paths::SetPersistentDataPath(settings.dataDir);
  for (const auto& assignment : settings.deviceOverrides) {
    std::string deviceError;
    // The ad network's own facts ("ads-..."), standing in for what the ad engines would report.
    const std::string_view text(assignment);
    if (const auto eq = text.find('='); eq != std::string_view::npos &&
                                        platform::adsdk::TestAdNetwork::IsSettingKey(text.substr(0, eq))) {
      if (!platform::adsdk::TestAdNetwork::Instance().ApplySetting(text.substr(0, eq), text.substr(eq + 1),
                                                                   &deviceError)) {
        error = "--device " + assignment + ": " + deviceError;
        return false;
      }
      continue;
    }
    if (!engine::DeviceInfo::Instance().ApplyOverrideArgument(assignment, &deviceError)) {
      error = deviceError;  // it names the option and its value already
      return false;
    }
  }
  if (!settings.contentCaFile.empty()) {
    if (!engine::FileSystem::IsFile(settings.contentCaFile)) {
      error = "--content-ca: no such file '" + settings.contentCaFile + "'";
      return false;
    }
    engine::WebRequest::SetExtraCaFile(settings.contentCaFile);
  }
  game::FirebaseConst::SetCDNRoot(settings.contentRoot);
  if (!settings.remoteConfigSource.empty()) {
    mavo::sdk::framework::LegacySDKProxy::InstallRemoteConfig(settings.remoteConfigSource,
                                                              game::RemoteConfigManager::DefaultTexts());
  }
  mavo::sdk::framework::LegacySDKProxy::SetIsDebug(settings.debug);
  return true;
}

}  // namespace app
