#include "game/collections/views/EventLevelEndView.h"

#include "game/foundation/ViewWidgets.h"

namespace game::NewEvent {

void EventLevelEndView::OnInitView() { ViewWidgets::WireClose(this, "Panel/CloseButton"); }

}  // namespace game::NewEvent
