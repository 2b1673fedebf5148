#include "game/play/views/ADLoadingView.h"

#include "game/foundation/ViewWidgets.h"

namespace game {

void ADLoadingView::OnInitView() { ViewWidgets::WireClose(this, "Panel/CloseButton"); }

}  // namespace game
