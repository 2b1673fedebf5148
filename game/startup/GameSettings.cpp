/*
 * Hands the content root to FirebaseConst, then has RemoteConfigManager install its defaults.
 */
#include "game/startup/GameSettings.h"

#include "game/catalogue/FirebaseConst.h"
#include "game/catalogue/RemoteConfigManager.h"

namespace game {

void ApplyGameSettings(const GameSettings& settings) {
  FirebaseConst::SetCDNRoot(settings.contentRoot);
  RemoteConfigManager::InstallDefaults();
}

}  // namespace game
