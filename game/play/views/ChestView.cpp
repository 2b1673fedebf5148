#include "game/play/views/ChestView.h"

#include "game/foundation/ViewWidgets.h"

namespace game {

void ChestView::OnInitView() { ViewWidgets::WireClose(this, "Panel/CloseButton"); }

}  // namespace game
