#include "game/progression/views/SetNameView.h"

#include "game/foundation/ViewWidgets.h"

namespace game {

void SetNameView::OnInitView() { ViewWidgets::WireClose(this, "Panel/CloseButton"); }

}  // namespace game
