#include "game/play/PlayModes.h"

#include "game/play/GamePlayRegistry.h"
#include "game/play/NLGamePlay.h"
#include "game/play/SpecialLevelGamePlay.h"

namespace game {

void RegisterPlayModes() {
  GamePlayRegistry::Register<NLGamePlay>(LevelType::Main);
  GamePlayRegistry::Register<SpecialLevelGamePlay>(LevelType::Special);
  // Review levels play by the main rules until the level review tool registers its own mode.
  GamePlayRegistry::Register<NLGamePlay>(LevelType::Review);
}

}  // namespace game
