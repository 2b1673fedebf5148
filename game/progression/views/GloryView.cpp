#include "game/progression/views/GloryView.h"

#include "game/foundation/ViewWidgets.h"

namespace game {

void GloryView::OnInitView() { ViewWidgets::WireClose(this, "TopBar/CloseButton"); }

}  // namespace game
