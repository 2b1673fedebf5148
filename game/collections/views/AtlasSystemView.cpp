#include "game/collections/views/AtlasSystemView.h"

#include "game/foundation/ViewWidgets.h"

namespace game {

void AtlasSystemView::OnInitView() { ViewWidgets::WireClose(this, "SafeArea/TopBar/CloseButton"); }

}  // namespace game
