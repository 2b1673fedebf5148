#include "game/catalogue/SpecialLevelManager.h"

#include "game/foundation/GameLog.h"

namespace game {

void SpecialLevelManager::InitConfig() {
  if (_initialized) return;
  _initialized = true;
  SPOTDIFF_LOG("SpecialLevelManager", "level configuration read");
}

}  // namespace game
