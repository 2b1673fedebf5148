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
  ViewMgr::RegisterViewClass<AtlasSystemView>("AtlasSystemView", {"Views/AtlasSystemView", false});
  ViewMgr::RegisterViewClass<AtlasView>("AtlasView", {"Views/AtlasView", false});
  ViewMgr::RegisterViewClass<PurchaseAtlasView>("PurchaseAtlasView", {"Views/PurchaseAtlasView", false});
  ViewMgr::RegisterViewClass<DisplayCaseView>("DisplayCaseView", {"Views/NewEvent/DisplayCaseView", false});
  ViewMgr::RegisterViewClass<NewEvent::EventAllAwardView>("NewEvent.EventAllAwardView", {"Views/NewEvent/EventAllAwardView", false});
  ViewMgr::RegisterViewClass<NewEvent::EventAwardView>("NewEvent.EventAwardView", {"Views/NewEvent/EventAwardView", false});
  ViewMgr::RegisterViewClass<NewEvent::EventLevelEndView>("NewEvent.EventLevelEndView", {"Views/NewEvent/EventLevelEndView", false});
  ViewMgr::RegisterViewClass<NewEvent::EventLoadingView>("NewEvent.EventLoadingView", {"Views/NewEvent/EventLoadingView", false});
  ViewMgr::RegisterViewClass<NewEvent::EventPopupWindow>("NewEvent.EventPopupWindow", {"Views/NewEvent/EventPopupWindow", false});
  ViewMgr::RegisterViewClass<NewEvent::EventTipView>("NewEvent.EventTipView", {"Views/NewEvent/EventTipView", false});
  ViewMgr::RegisterViewClass<NewEvent::EventView>("NewEvent.EventView", {"Views/NewEvent/EventView", true});
  PopupWindowsMgr::RegisterPopupClass<NewEvent::EventPopupWindow>("NewEvent.EventPopupWindow");
}

}  // namespace game
