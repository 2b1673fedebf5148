#include "game/catalogue/views/UnlockSpecialView.h"

#include "game/foundation/ViewWidgets.h"

namespace game {

void UnlockSpecialView::OnInitView() { ViewWidgets::WireClose(this, "Panel/CloseButton"); }

}  // namespace game
