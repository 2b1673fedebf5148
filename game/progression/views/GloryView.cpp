#include "game/progression/views/GloryView.h"

#include "game/foundation/ViewWidgets.h"

namespace game {

void GloryView::OnInitView() { ViewWidgets::WireClose(this, "SafeArea/TopBar/CloseButton"); }

}  // namespace game
