#include "game/play/views/LevelWarnView.h"

#include "game/foundation/ViewWidgets.h"

namespace game {

void LevelWarnView::OnInitView() { ViewWidgets::WireClose(this, "Panel/CloseButton"); }

}  // namespace game
