/*
 * Registers the collection and event screens with ViewMgr, one call for each class. A call joins a
 * C++ type, the string name it is registered under and a set of options such as asset key, layer
 * and show style. Options left out keep the defaults of the options struct, so an entry lists just
 * what it sets itself. EventEntries later shows EventView and EventLoadingView by type alone,
 * which relies on these entries.
 */
#include "game/collections/CollectionsScreens.h"

#include "game/foundation/PopupWindowsMgr.h"
#include "game/foundation/ViewMgr.h"
#include "game/collections/views/AtlasSystemView.h"
#include "game/collections/views/AtlasView.h"
#include "game/collections/views/DisplayCaseView.h"
#include "game/collections/views/EventAllAwardView.h"
#include "game/collections/views/EventAwardView.h"
#include "game/collections/views/EventLevelEndView.h"
#include "game/collections/views/EventLoadingView.h"
#include "game/collections/views/EventPopupWindow.h"
#include "game/collections/views/EventTipView.h"
#include "game/collections/views/EventView.h"
#include "game/collections/views/PurchaseAtlasView.h"

namespace game {

void RegisterCollectionsScreens() {
  // Standard C++ accepts designated initializers only in the struct's declaration order, here
  // ViewLayer before ViewShow. A new option has to go in at its declared place.
  ViewMgr::RegisterViewClass<AtlasSystemView>("AtlasSystemView", {.ViewAssetKey = "Views/AtlasSystemView",
                                                                  .ViewName = "atlas_system",
                                                                  .ViewLayer = EViewLayer::FixedLayer,
                                                                  .ViewShow = EViewShow::FullScreen});
  ViewMgr::RegisterViewClass<AtlasView>("AtlasView", {.ViewAssetKey = "Views/AtlasView", .ViewName = "atlas",
                                                      .ViewLayer = EViewLayer::FixedLayer,
                                                      .ViewShow = EViewShow::FullScreen, .DontDestroy = true});
  // Unlike the two atlas screens above, this one names no layer and takes the default.
  ViewMgr::RegisterViewClass<PurchaseAtlasView>("PurchaseAtlasView", {.ViewAssetKey = "Views/PurchaseAtlasView",
                                                                      .ViewName = "purchase_atlas",
                                                                      .ViewShow = EViewShow::Scale});
  // Has no "NewEvent." prefix because the class sits directly in namespace game, although its
  // asset lies under Views/NewEvent.
  ViewMgr::RegisterViewClass<DisplayCaseView>("DisplayCaseView", {.ViewAssetKey = "Views/NewEvent/DisplayCaseView",
                                                                  .ViewName = "awardsShowPage",
                                                                  .ViewShow = EViewShow::FullScreen});
  // From here on the registered names carry the C++ namespace as a prefix. This is also the only
  // entry that sets its own ViewClose.
  ViewMgr::RegisterViewClass<NewEvent::EventAllAwardView>(
      "NewEvent.EventAllAwardView", {.ViewAssetKey = "Views/NewEvent/EventAllAwardView",
                                     .ViewName = "eventCompletePanel", .ViewShow = EViewShow::Fade,
                                     .ViewClose = EViewClose::MoveFade});
  ViewMgr::RegisterViewClass<NewEvent::EventAwardView>(
      "NewEvent.EventAwardView", {.ViewAssetKey = "Views/NewEvent/EventAwardView", .ViewName = "awardsGetPanel"});
  ViewMgr::RegisterViewClass<NewEvent::EventLevelEndView>(
      "NewEvent.EventLevelEndView", {.ViewAssetKey = "Views/NewEvent/EventLevelEndView", .DontDestroy = true});
  ViewMgr::RegisterViewClass<NewEvent::EventLoadingView>(
      "NewEvent.EventLoadingView", {.ViewAssetKey = "Views/NewEvent/EventLoadingView", .ViewName = "",
                                    .ViewLayer = EViewLayer::TipLayer});
  ViewMgr::RegisterViewClass<NewEvent::EventPopupWindow>(
      "NewEvent.EventPopupWindow", {.ViewAssetKey = "Views/NewEvent/EventPopupWindow", .ViewName = "eventIntroPanel",
                                    .ViewShow = EViewShow::Scale});
  ViewMgr::RegisterViewClass<NewEvent::EventTipView>(
      "NewEvent.EventTipView", {.ViewAssetKey = "Views/NewEvent/EventTipView", .ViewName = "event_tip_view",
                                .ViewLayer = EViewLayer::TipLayer});
  // The only entry that asks for IsPreCache.
  ViewMgr::RegisterViewClass<NewEvent::EventView>(
      "NewEvent.EventView", {.ViewAssetKey = "Views/NewEvent/EventView", .IsPreCache = true,
                             .ViewShow = EViewShow::FullScreen, .DontDestroy = true});
  // The same class is registered a second time, now with the popup manager. Both entries use the
  // same string, so a rename has to change both.
  PopupWindowsMgr::RegisterPopupClass<NewEvent::EventPopupWindow>("NewEvent.EventPopupWindow");
}

}  // namespace game
