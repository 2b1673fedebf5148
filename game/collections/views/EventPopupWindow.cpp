#include "game/collections/views/EventPopupWindow.h"

#include "game/foundation/ViewWidgets.h"

namespace game::NewEvent {

void EventPopupWindow::OnInitView() { ViewWidgets::WireClose(this, "Panel/CloseButton"); }

}  // namespace game::NewEvent
