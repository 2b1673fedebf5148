#include "game/startup/GameViewRegistry.h"

#include "game/catalogue/CatalogueScreens.h"
#include "game/collections/CollectionsScreens.h"
#include "game/play/PlayScreens.h"
#include "game/progression/ProgressionScreens.h"

namespace game {

void GameViewRegistry::RegisterGameViews() {
  // Pre-creation follows declaration order: the play and home screens are needed first.
  RegisterPlayScreens();
  RegisterProgressionScreens();
  RegisterCatalogueScreens();
  RegisterCollectionsScreens();
}

}  // namespace game
