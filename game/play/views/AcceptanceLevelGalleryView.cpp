/*
 * Wires the close button in the top bar, the view's only behaviour.
 */
#include "game/play/views/AcceptanceLevelGalleryView.h"

#include "game/foundation/ViewWidgets.h"

namespace game {

void AcceptanceLevelGalleryView::OnInitView() { ViewWidgets::WireClose(this, "SafeArea/TopBar/CloseButton"); }

}  // namespace game
