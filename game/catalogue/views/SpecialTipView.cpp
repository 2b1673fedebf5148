#include "game/catalogue/views/SpecialTipView.h"

#include "game/foundation/ViewWidgets.h"

namespace game {

void SpecialTipView::OnInitView() { ViewWidgets::WireClose(this, "Panel/CloseButton"); }

}  // namespace game
