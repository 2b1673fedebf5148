#include "game/catalogue/views/SpecialView.h"

#include "game/foundation/ViewWidgets.h"

namespace game {

void SpecialView::OnInitView() { ViewWidgets::WireClose(this, "SafeArea/TopBar/CloseButton"); }

}  // namespace game
