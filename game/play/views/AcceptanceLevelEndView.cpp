/*
 * Wires the panel's close button, the view's only behaviour so far.
 */
#include "game/play/views/AcceptanceLevelEndView.h"

#include "game/foundation/ViewWidgets.h"

namespace game {

void AcceptanceLevelEndView::OnInitView() { ViewWidgets::WireClose(this, "Panel/CloseButton"); }

}  // namespace game
