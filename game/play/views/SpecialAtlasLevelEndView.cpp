#include "game/play/views/SpecialAtlasLevelEndView.h"

#include "game/foundation/ViewWidgets.h"

namespace game {

void SpecialAtlasLevelEndView::OnInitView() { ViewWidgets::WireClose(this, "Panel/CloseButton"); }

}  // namespace game
