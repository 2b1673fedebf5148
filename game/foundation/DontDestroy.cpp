/*
 * Runs once at start and hands its own object to the engine.
 */
#include "game/foundation/DontDestroy.h"

#include "engine/scene/GameObject.h"

namespace game {

void DontDestroy::Start() { engine::DontDestroyOnLoad(GetGameObject()); }

}  // namespace game
