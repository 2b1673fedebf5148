#include "game/collections/views/DisplayCaseView.h"

#include "game/foundation/ViewWidgets.h"

namespace game {

void DisplayCaseView::OnInitView() { ViewWidgets::WireClose(this, "SafeArea/TopBar/CloseButton"); }

}  // namespace game
