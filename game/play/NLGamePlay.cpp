#include "game/play/NLGamePlay.h"

#include "game/foundation/ViewMgr.h"
#include "game/progression/views/MainView.h"

namespace game {

void NLGamePlay::OnBackBtnClick() { ViewMgr::Instance()->ShowView<MainView>(); }

}  // namespace game
