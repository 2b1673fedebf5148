#include "game/catalogue/CatalogueScreens.h"

#include "game/foundation/ViewMgr.h"
#include "game/catalogue/views/SpecialTipView.h"
#include "game/catalogue/views/SpecialView.h"
#include "game/catalogue/views/UnlockSpecialView.h"

namespace game {

void RegisterCatalogueScreens() {
  ViewMgr::RegisterViewClass<SpecialTipView>("SpecialTipView", {"Views/Special/SpecialTipView", false});
  ViewMgr::RegisterViewClass<SpecialView>("SpecialView", {"Views/Special/SpecialView", false});
  ViewMgr::RegisterViewClass<UnlockSpecialView>("UnlockSpecialView", {"Views/Special/UnlockSpecialView", false});
}

}  // namespace game
