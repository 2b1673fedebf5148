/*
 * Binds the Collection and Event level types to their play classes, so the registry can choose one
 * by LevelType.
 */
#include "game/collections/CollectionsPlayModes.h"

#include "game/collections/AtlasGamePlay.h"
#include "game/collections/EventGamePlay.h"
#include "game/play/GamePlayRegistry.h"

namespace game {

void RegisterCollectionsPlayModes() {
  GamePlayRegistry::Register<AtlasGamePlay>(LevelType::Collection);
  GamePlayRegistry::Register<EventGamePlay>(LevelType::Event);
}

}  // namespace game
