#include "game/collections/CollectionsPlayModes.h"

#include "game/play/GamePlayRegistry.h"
#include "game/play/NLGamePlay.h"

namespace game {

void RegisterCollectionsPlayModes() {
  // Collection and event levels play by the main rules until their own modes come.
  GamePlayRegistry::Register<NLGamePlay>(LevelType::Collection);
  GamePlayRegistry::Register<NLGamePlay>(LevelType::Event);
}

}  // namespace game
