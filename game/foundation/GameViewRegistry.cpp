/*
 * Fills the tables of the two window managers: each ViewMgr call ties a C++ view class to a string
 * name, a path under Views/ and a flag. The class is passed as a template argument, which is why
 * the header of each screen is included above the function. The calls run straight through with no
 * condition, and one window is registered with PopupWindowsMgr as well. This class keeps nothing
 * itself.
 */
#include "game/foundation/GameViewRegistry.h"

#include "game/foundation/PopupWindowsMgr.h"
#include "game/foundation/ViewMgr.h"
#include "game/catalogue/views/SpecialTipView.h"
#include "game/catalogue/views/SpecialView.h"
#include "game/catalogue/views/UnlockSpecialView.h"
#include "game/collections/views/AtlasSystemView.h"
#include "game/collections/views/AtlasView.h"
#include "game/collections/views/DisplayCaseView.h"
#include "game/collections/views/EventAllAwardView.h"
#include "game/collections/views/EventAwardView.h"
#include "game/collections/views/EventLevelEndView.h"
#include "game/collections/views/EventLoadingView.h"
#include "game/collections/views/EventPopupWindow.h"
#include "game/collections/views/EventTipView.h"
#include "game/collections/views/EventView.h"
#include "game/collections/views/PurchaseAtlasView.h"
#include "game/play/views/ADLoadingView.h"
#include "game/play/views/AcceptanceLevelEndView.h"
#include "game/play/views/AcceptanceLevelGalleryView.h"
#include "game/play/views/AcceptanceLoadingView.h"
#include "game/play/views/ChestView.h"
#include "game/play/views/CoinRewardView.h"
#include "game/play/views/LevelTimeWarnView.h"
#include "game/play/views/LevelView.h"
#include "game/play/views/LevelWarnView.h"
#include "game/play/views/QuitLevelView.h"
#include "game/play/views/SpecialAtlasLevelEndView.h"
#include "game/play/views/SpecialChestView.h"
#include "game/play/views/SuccessView.h"
#include "game/play/views/TutorialView.h"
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

// The order of the calls is itself data, because pre-creation follows it: moving a line moves that
// screen's turn. Adding a screen takes its include, a call at the wanted position and, for a popup
// window, a PopupWindowsMgr call too.
void GameViewRegistry::RegisterGameViews() {
  // The name repeats the class name, and so does the last part of the path. The compiler checks
  // just the template argument, so a typo in either string still builds.
  ViewMgr::RegisterViewClass<AtlasSystemView>("AtlasSystemView", {"Views/AtlasSystemView", false});
  ViewMgr::RegisterViewClass<AtlasView>("AtlasView", {"Views/AtlasView", false});
  ViewMgr::RegisterViewClass<PurchaseAtlasView>("PurchaseAtlasView", {"Views/PurchaseAtlasView", false});
  // The path lies in Views/NewEvent, but the class is not in the NewEvent namespace, so its name
  // carries no NewEvent prefix, unlike the event screens further down.
  ViewMgr::RegisterViewClass<DisplayCaseView>("DisplayCaseView", {"Views/NewEvent/DisplayCaseView", false});
  // A subfolder belongs to the path and not to the name: Views/Special/SpecialTipView is
  // registered as plain SpecialTipView.
  ViewMgr::RegisterViewClass<SpecialTipView>("SpecialTipView", {"Views/Special/SpecialTipView", false});
  ViewMgr::RegisterViewClass<SpecialView>("SpecialView", {"Views/Special/SpecialView", false});
  ViewMgr::RegisterViewClass<UnlockSpecialView>("UnlockSpecialView", {"Views/Special/UnlockSpecialView", false});
  // The three Acceptance screens follow the same pattern: the subfolder shows up in the path
  // alone.
  ViewMgr::RegisterViewClass<AcceptanceLevelEndView>("AcceptanceLevelEndView", {"Views/Acceptance/AcceptanceLevelEndView", false});
  ViewMgr::RegisterViewClass<AcceptanceLevelGalleryView>("AcceptanceLevelGalleryView", {"Views/Acceptance/AcceptanceLevelGalleryView", false});
  ViewMgr::RegisterViewClass<AcceptanceLoadingView>("AcceptanceLoadingView", {"Views/Acceptance/AcceptanceLoadingView", false});
  // The first entry with the flag set. The flag is chosen screen by screen and can't be derived
  // from the name: ADLoadingView has true, AcceptanceLoadingView just above has false.
  ViewMgr::RegisterViewClass<ADLoadingView>("ADLoadingView", {"Views/ADLoadingView", true});
  ViewMgr::RegisterViewClass<BackgroundView>("BackgroundView", {"Views/BackgroundView", true});
  ViewMgr::RegisterViewClass<ChestView>("ChestView", {"Views/ChestView", true});
  ViewMgr::RegisterViewClass<CoinRewardView>("CoinRewardView", {"Views/CoinRewardView", false});
  ViewMgr::RegisterViewClass<GloryView>("GloryView", {"Views/GloryView", false});
  // Lies directly under Views and not in Views/Special, as does SpecialChestView below, so the
  // start of a class name does not tell its folder.
  ViewMgr::RegisterViewClass<SpecialAtlasLevelEndView>("SpecialAtlasLevelEndView", {"Views/SpecialAtlasLevelEndView", false});
  ViewMgr::RegisterViewClass<SuccessView>("SuccessView", {"Views/SuccessView", true});
  ViewMgr::RegisterViewClass<LevelTimeWarnView>("LevelTimeWarnView", {"Views/LevelTimeWarnView", false});
  ViewMgr::RegisterViewClass<LevelView>("LevelView", {"Views/LevelView", true});
  ViewMgr::RegisterViewClass<LevelWarnView>("LevelWarnView", {"Views/LevelWarnView", true});
  ViewMgr::RegisterViewClass<LoadingView>("LoadingView", {"Views/LoadingView", true});
  ViewMgr::RegisterViewClass<MainView>("MainView", {"Views/MainView", true});
  // The flag is false here although LoadingView has true, another pair where a similar name does
  // not mean the same setting.
  ViewMgr::RegisterViewClass<MaskLoadingView>("MaskLoadingView", {"Views/MaskLoadingView", false});
  ViewMgr::RegisterViewClass<MessageView>("MessageView", {"Views/MessageView", false});
  ViewMgr::RegisterViewClass<QuitLevelView>("QuitLevelView", {"Views/QuitLevelView", false});
  ViewMgr::RegisterViewClass<RateView>("RateView", {"Views/RateView", false});
  ViewMgr::RegisterViewClass<SetNameView>("SetNameView", {"Views/SetNameView", false});
  ViewMgr::RegisterViewClass<SettingView>("SettingView", {"Views/SettingView", true});
  ViewMgr::RegisterViewClass<SpecialChestView>("SpecialChestView", {"Views/SpecialChestView", false});
  ViewMgr::RegisterViewClass<TaskView>("TaskView", {"Views/TaskView", false});
  ViewMgr::RegisterViewClass<TipView>("TipView", {"Views/TipView", false});
  ViewMgr::RegisterViewClass<RankView>("RankView", {"Views/RankView", true});
  ViewMgr::RegisterViewClass<TutorialView>("TutorialView", {"Views/TutorialView", false});
  // Classes of the nested NewEvent namespace are named with a dot, as in
  // NewEvent.EventAllAwardView, while their paths use a slash. The prefix keeps them apart from a
  // class with the same short name directly in game.
  ViewMgr::RegisterViewClass<NewEvent::EventAllAwardView>("NewEvent.EventAllAwardView", {"Views/NewEvent/EventAllAwardView", false});
  ViewMgr::RegisterViewClass<NewEvent::EventAwardView>("NewEvent.EventAwardView", {"Views/NewEvent/EventAwardView", false});
  ViewMgr::RegisterViewClass<NewEvent::EventLevelEndView>("NewEvent.EventLevelEndView", {"Views/NewEvent/EventLevelEndView", false});
  ViewMgr::RegisterViewClass<NewEvent::EventLoadingView>("NewEvent.EventLoadingView", {"Views/NewEvent/EventLoadingView", false});
  // This class is registered a second time at the end of the function, under the same name.
  ViewMgr::RegisterViewClass<NewEvent::EventPopupWindow>("NewEvent.EventPopupWindow", {"Views/NewEvent/EventPopupWindow", false});
  ViewMgr::RegisterViewClass<NewEvent::EventTipView>("NewEvent.EventTipView", {"Views/NewEvent/EventTipView", false});
  // Among the names that start with NewEvent, this is the one whose flag is true.
  ViewMgr::RegisterViewClass<NewEvent::EventView>("NewEvent.EventView", {"Views/NewEvent/EventView", true});
  // Here the popup manager gets the class and the name, but no path or flag. Renaming the window
  // means changing this string together with the one in its ViewMgr call.
  PopupWindowsMgr::RegisterPopupClass<NewEvent::EventPopupWindow>("NewEvent.EventPopupWindow");
}

}  // namespace game
