#include "game/progression/ProgressionScreens.h"

#include "game/foundation/ViewMgr.h"
#include "game/progression/views/BackgroundView.h"
#include "game/progression/views/GloryView.h"
#include "game/progression/views/LoadingView.h"
#include "game/progression/views/MainView.h"
#include "game/progression/views/MaskLoadingView.h"
#include "game/progression/views/MessageView.h"
#include "game/progression/views/RankView.h"
#include "game/progression/views/RateView.h"
#include "game/progression/views/SetNameView.h"
#include "game/progression/views/SettingView.h"
#include "game/progression/views/TaskView.h"
#include "game/progression/views/TipView.h"

namespace game {

void RegisterProgressionScreens() {
  ViewMgr::RegisterViewClass<BackgroundView>("BackgroundView", {"Views/BackgroundView", true});
  ViewMgr::RegisterViewClass<GloryView>("GloryView", {"Views/GloryView", false});
  ViewMgr::RegisterViewClass<LoadingView>("LoadingView", {"Views/LoadingView", true});
  ViewMgr::RegisterViewClass<MainView>("MainView", {"Views/MainView", true});
  ViewMgr::RegisterViewClass<MaskLoadingView>("MaskLoadingView", {"Views/MaskLoadingView", false});
  ViewMgr::RegisterViewClass<MessageView>("MessageView", {"Views/MessageView", false});
  ViewMgr::RegisterViewClass<RateView>("RateView", {"Views/RateView", false});
  ViewMgr::RegisterViewClass<SetNameView>("SetNameView", {"Views/SetNameView", false});
  ViewMgr::RegisterViewClass<SettingView>("SettingView", {"Views/SettingView", true});
  ViewMgr::RegisterViewClass<TaskView>("TaskView", {"Views/TaskView", false});
  ViewMgr::RegisterViewClass<TipView>("TipView", {"Views/TipView", false});
  ViewMgr::RegisterViewClass<RankView>("RankView", {"Views/RankView", true});
}

}  // namespace game
