#include "game/play/views/CoinRewardView.h"

#include "game/foundation/ViewWidgets.h"

namespace game {

void CoinRewardView::OnInitView() { ViewWidgets::WireClose(this, "Panel/CloseButton"); }

}  // namespace game
