#include "game/collections/views/EventView.h"

#include "game/foundation/ViewWidgets.h"

namespace game::NewEvent {

void EventView::OnInitView() { ViewWidgets::WireClose(this, "SafeArea/TopBar/CloseButton"); }

}  // namespace game::NewEvent
