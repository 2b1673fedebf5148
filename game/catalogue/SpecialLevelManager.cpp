#include "game/catalogue/SpecialLevelManager.h"

#include "game/foundation/GameLog.h"

namespace game {

void SpecialLevelManager::InitConfig() {
  if (_initialized) return;
  _initialized = true;
  GameLog::Log("SpecialLevelManager", "level configuration read");
}

}  // namespace game
