#include "game/play/views/LevelTimeWarnView.h"

#include "game/foundation/ViewWidgets.h"

namespace game {

void LevelTimeWarnView::OnInitView() { ViewWidgets::WireClose(this, "Panel/CloseButton"); }

}  // namespace game
