#include "game/progression/views/RankView.h"

#include "game/foundation/ViewWidgets.h"

namespace game {

void RankView::OnInitView() { ViewWidgets::WireClose(this, "SafeArea/TopBar/CloseButton"); }

}  // namespace game
