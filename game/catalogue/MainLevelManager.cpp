#include "game/catalogue/MainLevelManager.h"

#include "game/foundation/GameLog.h"

namespace game {

void MainLevelManager::InitConfig() {
  if (_initialized) return;
  _initialized = true;
  GameLog::Log("MainLevelManager", "level configuration read");
}

}  // namespace game
