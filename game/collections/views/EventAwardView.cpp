#include "game/collections/views/EventAwardView.h"

#include "game/foundation/ViewWidgets.h"

namespace game::NewEvent {

void EventAwardView::OnInitView() { ViewWidgets::WireClose(this, "Panel/CloseButton"); }

}  // namespace game::NewEvent
