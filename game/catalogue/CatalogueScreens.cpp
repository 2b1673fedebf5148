/*
 * Registers three view classes with ViewMgr, each under a string key together with its asset key,
 * view name and layer. The key and the asset path are plain text that the compiler cannot check
 * against the class, so renaming one means changing them by hand.
 */
#include "game/catalogue/CatalogueScreens.h"

#include "game/foundation/ViewMgr.h"
#include "game/catalogue/views/SpecialTipView.h"
#include "game/catalogue/views/SpecialView.h"
#include "game/catalogue/views/UnlockSpecialView.h"

namespace game {

void RegisterCatalogueScreens() {
  // No ViewShow is given here, so the field keeps its default. Designated initializers must follow
  // the order in which the option fields are declared.
  ViewMgr::RegisterViewClass<SpecialTipView>("SpecialTipView", {.ViewAssetKey = "Views/Special/SpecialTipView",
                                                                .ViewName = "special_tip",
                                                                .ViewLayer = EViewLayer::TipLayer});
  ViewMgr::RegisterViewClass<SpecialView>("SpecialView", {.ViewAssetKey = "Views/Special/SpecialView",
                                                          .ViewName = "special", .ViewLayer = EViewLayer::FixedLayer,
                                                          .ViewShow = EViewShow::FullScreen});
  ViewMgr::RegisterViewClass<UnlockSpecialView>("UnlockSpecialView", {.ViewAssetKey = "Views/Special/UnlockSpecialView",
                                                                      .ViewName = "unlock_special",
                                                                      .ViewLayer = EViewLayer::TutorialLayer,
                                                                      .ViewShow = EViewShow::Scale});
}

}  // namespace game
