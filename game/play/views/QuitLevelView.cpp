#include "game/play/views/QuitLevelView.h"

#include "game/foundation/ViewWidgets.h"

namespace game {

void QuitLevelView::OnInitView() { ViewWidgets::WireClose(this, "Panel/CloseButton"); }

}  // namespace game
