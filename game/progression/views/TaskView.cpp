#include "game/progression/views/TaskView.h"

#include "game/foundation/ViewWidgets.h"

namespace game {

void TaskView::OnInitView() { ViewWidgets::WireClose(this, "SafeArea/TopBar/CloseButton"); }

}  // namespace game
