/*
 * Connects the review tool to the game in two steps. RegisterReviewTool only stores a hook and the
 * client's screen callbacks; the view classes and the play mode are registered later, when the
 * game runs that hook. From then on the review client can open and close these screens through the
 * callbacks.
 */
#include "devtools/review/ReviewTool.h"

#include "devtools/review/AcceptanceGamePlay.h"
#include "devtools/review/FirebaseServerHelper.h"
#include "devtools/review/AcceptanceLevelEndView.h"
#include "devtools/review/AcceptanceLevelGalleryView.h"
#include "devtools/review/AcceptanceLoadingView.h"
#include "game/foundation/DebugToolsGate.h"
#include "game/foundation/ViewMgr.h"
#include "game/play/GamePlayRegistry.h"
#include "game/progression/views/TipView.h"

namespace devtools::review {

void DeclareReviewScreens() {
  using game::ViewMgr;
  ViewMgr::RegisterViewClass<AcceptanceLevelEndView>(
      "AcceptanceLevelEndView", {.ViewAssetKey = "Views/Acceptance/AcceptanceLevelEndView", .ViewName = "",
                                 .ViewLayer = game::EViewLayer::PopLayer});
  // DontDestroy goes with the gallery keeping its list across closing; the other two screens are
  // registered without it.
  ViewMgr::RegisterViewClass<AcceptanceLevelGalleryView>(
      "AcceptanceLevelGalleryView", {.ViewAssetKey = "Views/Acceptance/AcceptanceLevelGalleryView",
                                     .ViewName = "acceptance_level_gallery", .ViewLayer = game::EViewLayer::FixedLayer,
                                     .DontDestroy = true});
  ViewMgr::RegisterViewClass<AcceptanceLoadingView>(
      "AcceptanceLoadingView", {.ViewAssetKey = "Views/Acceptance/AcceptanceLoadingView", .ViewName = "",
                                .ViewLayer = game::EViewLayer::PopLayer});
  game::GamePlayRegistry::Register<AcceptanceGamePlay>(game::LevelType::Review);
}

void RegisterReviewTool() {
  // Only the function's address is stored, so this has to happen before the game calls the hook.
  game::DebugToolsGate::DeclareReviewScreens = &DeclareReviewScreens;
  FirebaseServerHelper::SetScreens({
      [] {
        // The view manager is looked up at each call, and without one the request to open does
        // nothing.
        if (game::ViewMgr* views = game::ViewMgr::Instance()) views->ShowView<AcceptanceLoadingView>();
      },
      [] {
        if (game::ViewMgr* views = game::ViewMgr::Instance()) views->CloseView<AcceptanceLoadingView>();
      },
      [](const std::vector<AcceptanceItemConfig>&) { AcceptanceLevelGalleryView::OpenWithNewList(); },
      [](const std::string& tip) { game::TipUtil::ShowTip(tip); },
  });
}

}  // namespace devtools::review
