#include "game/collections/views/EventTipView.h"

#include "game/foundation/ViewWidgets.h"

namespace game::NewEvent {

void EventTipView::OnInitView() { ViewWidgets::WireClose(this, "Panel/CloseButton"); }

}  // namespace game::NewEvent
