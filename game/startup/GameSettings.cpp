#include "game/startup/GameSettings.h"

#include "framework/core/LegacySDKProxy.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/catalogue/RemoteConfigManager.h"

namespace game {

void ApplyGameSettings(const GameSettings& settings) {
  FirebaseConst::SetCDNRoot(settings.contentRoot);
  mavo::sdk::framework::LegacySDKProxy::SetRemoteDefaults(RemoteConfigManager::DefaultTexts());
}

}  // namespace game
