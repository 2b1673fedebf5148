#include "game/collections/views/PurchaseAtlasView.h"

#include "game/foundation/ViewWidgets.h"

namespace game {

void PurchaseAtlasView::OnInitView() { ViewWidgets::WireClose(this, "Panel/CloseButton"); }

}  // namespace game
