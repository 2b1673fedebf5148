#include "game/progression/views/SettingView.h"

#include "game/foundation/ViewWidgets.h"

namespace game {

void SettingView::OnInitView() { ViewWidgets::WireClose(this, "Panel/CloseButton"); }

}  // namespace game
