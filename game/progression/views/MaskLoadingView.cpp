#include "game/progression/views/MaskLoadingView.h"

#include "game/foundation/ViewWidgets.h"

namespace game {

void MaskLoadingView::OnInitView() { ViewWidgets::WireClose(this, "Panel/CloseButton"); }

}  // namespace game
