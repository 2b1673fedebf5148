#include "game/collections/CollectionsPlayModes.h"

#include "game/collections/AtlasGamePlay.h"
#include "game/play/GamePlayRegistry.h"
#include "game/play/NLGamePlay.h"

namespace game {

void RegisterCollectionsPlayModes() {
  GamePlayRegistry::Register<AtlasGamePlay>(LevelType::Collection);
  // Event levels play by the main rules until their own mode comes.
  GamePlayRegistry::Register<NLGamePlay>(LevelType::Event);
}

}  // namespace game
