#include "game/play/views/SpecialChestView.h"

#include "game/foundation/ViewWidgets.h"

namespace game {

void SpecialChestView::OnInitView() { ViewWidgets::WireClose(this, "Panel/CloseButton"); }

}  // namespace game
