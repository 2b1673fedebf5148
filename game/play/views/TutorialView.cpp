#include "game/play/views/TutorialView.h"

#include "game/foundation/ViewWidgets.h"

namespace game {

void TutorialView::OnInitView() { ViewWidgets::WireClose(this, "Panel/CloseButton"); }

}  // namespace game
