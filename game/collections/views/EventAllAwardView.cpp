#include "game/collections/views/EventAllAwardView.h"

#include "game/foundation/ViewWidgets.h"

namespace game::NewEvent {

void EventAllAwardView::OnInitView() { ViewWidgets::WireClose(this, "Panel/CloseButton"); }

}  // namespace game::NewEvent
