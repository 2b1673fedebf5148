#include "game/collections/views/EventLoadingView.h"

#include "game/foundation/ViewWidgets.h"

namespace game::NewEvent {

void EventLoadingView::OnInitView() { ViewWidgets::WireClose(this, "Panel/CloseButton"); }

}  // namespace game::NewEvent
