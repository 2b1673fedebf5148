#include "game/play/PlayScreens.h"

#include "game/foundation/ViewMgr.h"
#include "game/play/views/ADLoadingView.h"
#include "game/play/views/AcceptanceLevelEndView.h"
#include "game/play/views/AcceptanceLevelGalleryView.h"
#include "game/play/views/AcceptanceLoadingView.h"
#include "game/play/views/ChestView.h"
#include "game/play/views/CoinRewardView.h"
#include "game/play/views/LevelTimeWarnView.h"
#include "game/play/views/LevelView.h"
#include "game/play/views/LevelWarnView.h"
#include "game/play/views/QuitLevelView.h"
#include "game/play/views/SpecialAtlasLevelEndView.h"
#include "game/play/views/SpecialChestView.h"
#include "game/play/views/SuccessView.h"
#include "game/play/views/TutorialView.h"

namespace game {

void RegisterPlayScreens() {
  ViewMgr::RegisterViewClass<AcceptanceLevelEndView>("AcceptanceLevelEndView", {"Views/Acceptance/AcceptanceLevelEndView", false});
  ViewMgr::RegisterViewClass<AcceptanceLevelGalleryView>("AcceptanceLevelGalleryView", {"Views/Acceptance/AcceptanceLevelGalleryView", false});
  ViewMgr::RegisterViewClass<AcceptanceLoadingView>("AcceptanceLoadingView", {"Views/Acceptance/AcceptanceLoadingView", false});
  ViewMgr::RegisterViewClass<ADLoadingView>("ADLoadingView", {"Views/ADLoadingView", true});
  ViewMgr::RegisterViewClass<ChestView>("ChestView", {"Views/ChestView", true});
  ViewMgr::RegisterViewClass<CoinRewardView>("CoinRewardView", {"Views/CoinRewardView", false});
  ViewMgr::RegisterViewClass<SpecialAtlasLevelEndView>("SpecialAtlasLevelEndView", {"Views/SpecialAtlasLevelEndView", false});
  ViewMgr::RegisterViewClass<SuccessView>("SuccessView", {"Views/SuccessView", true});
  ViewMgr::RegisterViewClass<LevelTimeWarnView>("LevelTimeWarnView", {"Views/LevelTimeWarnView", false});
  ViewMgr::RegisterViewClass<LevelView>("LevelView", {"Views/LevelView", true});
  ViewMgr::RegisterViewClass<LevelWarnView>("LevelWarnView", {"Views/LevelWarnView", true});
  ViewMgr::RegisterViewClass<QuitLevelView>("QuitLevelView", {"Views/QuitLevelView", false});
  ViewMgr::RegisterViewClass<SpecialChestView>("SpecialChestView", {"Views/SpecialChestView", false});
  ViewMgr::RegisterViewClass<TutorialView>("TutorialView", {"Views/TutorialView", false});
}

}  // namespace game
