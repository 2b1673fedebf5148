#include "game/progression/views/RateView.h"

#include "game/foundation/ViewWidgets.h"

namespace game {

void RateView::OnInitView() { ViewWidgets::WireClose(this, "Panel/CloseButton"); }

}  // namespace game
