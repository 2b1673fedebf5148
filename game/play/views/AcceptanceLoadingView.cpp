/*
 * Wires the panel's close button; the view itself loads nothing yet.
 */
#include "game/play/views/AcceptanceLoadingView.h"

#include "game/foundation/ViewWidgets.h"

namespace game {

void AcceptanceLoadingView::OnInitView() { ViewWidgets::WireClose(this, "Panel/CloseButton"); }

}  // namespace game
