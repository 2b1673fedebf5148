#include "game/progression/views/LoadingView.h"

#include "game/foundation/ViewWidgets.h"

namespace game {

void LoadingView::OnInitView() { ViewWidgets::WireClose(this, "Panel/CloseButton"); }

}  // namespace game
