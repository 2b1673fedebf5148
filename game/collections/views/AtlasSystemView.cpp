#include "game/collections/views/AtlasSystemView.h"

#include "game/catalogue/views/SpecialView.h"
#include "game/foundation/ViewMgr.h"
#include "game/foundation/ViewWidgets.h"

namespace game {

void AtlasSystemView::OnInitView() {
  ViewWidgets::WireClose(this, "SafeArea/TopBar/CloseButton");
  ViewWidgets::WireClick(this, "SafeArea/SpecialButton", [] { ViewMgr::Instance()->ShowView<SpecialView>(); });
}

}  // namespace game
