/*
 * Makes a counted miss cost a life through the level manager.
 */
#include "game/play/ILevelGamePlay.h"
#include "game/play/LevelManager.h"

namespace game {

void GamePlayBase::ClickMiss() { LevelManager::Instance().MinusLevelLife(); }

}  // namespace game
