#include "game/play/views/SuccessView.h"

#include "game/foundation/ViewWidgets.h"

namespace game {

void SuccessView::OnInitView() { ViewWidgets::WireClose(this, "SafeArea/TopBar/CloseButton"); }

}  // namespace game
