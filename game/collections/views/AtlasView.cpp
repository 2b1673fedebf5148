#include "game/collections/views/AtlasView.h"

#include "game/foundation/ViewWidgets.h"

namespace game {

void AtlasView::OnInitView() { ViewWidgets::WireClose(this, "SafeArea/TopBar/CloseButton"); }

}  // namespace game
