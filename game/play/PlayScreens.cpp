/*
 * Gives the screen manager one entry per play screen: the class as template argument, a name, and
 * the options for that screen. In each entry the name repeats the class name and the asset key is
 * that name under "Views/", so renaming a screen touches all three. An option left out keeps the
 * default of the options type, so a missing layer or show style is a setting too.
 */
#include "game/play/PlayScreens.h"

#include "game/foundation/ViewMgr.h"
#include "game/play/views/ADLoadingView.h"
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

// The options are designated initializers, which C++ accepts only in the order the fields are
// declared, so a new option has to keep the sequence used here: asset key, pre-cache, layer, show
// style, DontDestroy.
void RegisterPlayScreens() {
  ViewMgr::RegisterViewClass<ADLoadingView>("ADLoadingView", {.ViewAssetKey = "Views/ADLoadingView", .IsPreCache = true,
                                                              .ViewLayer = EViewLayer::TipLayer, .DontDestroy = true});
  ViewMgr::RegisterViewClass<ChestView>("ChestView", {.ViewAssetKey = "Views/ChestView", .IsPreCache = true,
                                                      .DontDestroy = true});
  // DontDestroy matters for behaviour here: an argument left empty in CoinRewardViewArgs falls
  // back to the previous showing's value, which is lost if the screen object does not survive
  // closing.
  ViewMgr::RegisterViewClass<CoinRewardView>("CoinRewardView", {.ViewAssetKey = "Views/CoinRewardView",
                                                                .DontDestroy = true});
  ViewMgr::RegisterViewClass<SpecialAtlasLevelEndView>(
      "SpecialAtlasLevelEndView", {.ViewAssetKey = "Views/SpecialAtlasLevelEndView", .DontDestroy = true});
  ViewMgr::RegisterViewClass<SuccessView>("SuccessView", {.ViewAssetKey = "Views/SuccessView", .IsPreCache = true,
                                                          .ViewLayer = EViewLayer::FixedLayer, .DontDestroy = true});
  // The one entry without DontDestroy, so state kept in this screen's members should not be relied
  // on from one showing to the next.
  ViewMgr::RegisterViewClass<LevelTimeWarnView>("LevelTimeWarnView", {.ViewAssetKey = "Views/LevelTimeWarnView",
                                                                      .ViewShow = EViewShow::Scale});
  ViewMgr::RegisterViewClass<LevelView>("LevelView", {.ViewAssetKey = "Views/LevelView", .IsPreCache = true,
                                                      .ViewLayer = EViewLayer::FixedLayer, .DontDestroy = true});
  ViewMgr::RegisterViewClass<LevelWarnView>("LevelWarnView", {.ViewAssetKey = "Views/LevelWarnView", .IsPreCache = true,
                                                              .ViewShow = EViewShow::Scale, .DontDestroy = true});
  // Shares TipLayer with ADLoadingView; the other Scale screens name no layer.
  ViewMgr::RegisterViewClass<QuitLevelView>("QuitLevelView", {.ViewAssetKey = "Views/QuitLevelView",
                                                              .ViewLayer = EViewLayer::TipLayer,
                                                              .ViewShow = EViewShow::Scale, .DontDestroy = true});
  ViewMgr::RegisterViewClass<SpecialChestView>("SpecialChestView", {.ViewAssetKey = "Views/SpecialChestView",
                                                                    .DontDestroy = true});
  // The only entry on TutorialLayer.
  ViewMgr::RegisterViewClass<TutorialView>("TutorialView", {.ViewAssetKey = "Views/TutorialView",
                                                            .ViewLayer = EViewLayer::TutorialLayer,
                                                            .DontDestroy = true});
}

}  // namespace game
