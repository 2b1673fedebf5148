/*
 * Registers the thirteen screens of this area with ViewMgr, each as a view class tied to a name,
 * an asset key and its display options. Screens are then shown by class, as MailUtil::OpenLink
 * does with LinkView, so the options given here are the place to change how one is layered, shown
 * or kept.
 */
#include "game/progression/ProgressionScreens.h"

#include "game/foundation/ViewMgr.h"
#include "game/progression/views/BackgroundView.h"
#include "game/progression/views/GloryView.h"
#include "game/progression/views/LoadingView.h"
#include "game/progression/views/MainView.h"
#include "game/progression/views/MaskLoadingView.h"
#include "game/progression/views/LinkView.h"
#include "game/progression/views/MessageView.h"
#include "game/progression/views/RankView.h"
#include "game/progression/views/RateView.h"
#include "game/progression/views/SetNameView.h"
#include "game/progression/views/SettingView.h"
#include "game/progression/views/TaskView.h"
#include "game/progression/views/TipView.h"

namespace game {

// Options left out keep the defaults of the options struct. Designated initialisers have to follow
// the order in which the struct declares its fields (asset key, pre-cache, name, layer, show,
// don't-destroy), or the call does not compile.
void RegisterProgressionScreens() {
  // The one entry on BackgroundLayer, and the one that sets ViewName, to an empty string.
  ViewMgr::RegisterViewClass<BackgroundView>("BackgroundView", {.ViewAssetKey = "Views/BackgroundView",
                                                                .IsPreCache = true, .ViewName = "",
                                                                .ViewLayer = EViewLayer::BackgroundLayer,
                                                                .DontDestroy = true});
  ViewMgr::RegisterViewClass<GloryView>("GloryView", {.ViewAssetKey = "Views/GloryView",
                                                      .ViewShow = EViewShow::FullScreen, .DontDestroy = true});
  // Pre-cached but without DontDestroy, unlike the other pre-cached screens here, which set both.
  ViewMgr::RegisterViewClass<LoadingView>("LoadingView", {.ViewAssetKey = "Views/LoadingView", .IsPreCache = true});
  ViewMgr::RegisterViewClass<MainView>("MainView", {.ViewAssetKey = "Views/MainView", .IsPreCache = true,
                                                    .ViewLayer = EViewLayer::FixedLayer, .DontDestroy = true});
  // The reverse of LoadingView: DontDestroy is set and pre-caching is left at its default.
  ViewMgr::RegisterViewClass<MaskLoadingView>("MaskLoadingView", {.ViewAssetKey = "Views/MaskLoadingView",
                                                                  .DontDestroy = true});
  // Shares TipLayer with MessageView and TipView but, unlike those two, leaves DontDestroy at its
  // default.
  ViewMgr::RegisterViewClass<LinkView>("LinkView", {.ViewAssetKey = "Views/LinkView", .ViewLayer = EViewLayer::TipLayer,
                                                    .ViewShow = EViewShow::Scale});
  ViewMgr::RegisterViewClass<MessageView>("MessageView", {.ViewAssetKey = "Views/MessageView",
                                                          .ViewLayer = EViewLayer::TipLayer, .DontDestroy = true});
  // Sets the asset key alone, so a change to the struct's defaults reaches this screen in full.
  ViewMgr::RegisterViewClass<RateView>("RateView", {.ViewAssetKey = "Views/RateView"});
  ViewMgr::RegisterViewClass<SetNameView>("SetNameView", {.ViewAssetKey = "Views/SetNameView",
                                                          .ViewShow = EViewShow::Scale});
  ViewMgr::RegisterViewClass<SettingView>("SettingView", {.ViewAssetKey = "Views/SettingView", .IsPreCache = true,
                                                          .DontDestroy = true});
  ViewMgr::RegisterViewClass<TaskView>("TaskView", {.ViewAssetKey = "Views/TaskView", .ViewShow = EViewShow::FullScreen,
                                                    .DontDestroy = true});
  ViewMgr::RegisterViewClass<TipView>("TipView", {.ViewAssetKey = "Views/TipView", .ViewLayer = EViewLayer::TipLayer,
                                                  .DontDestroy = true});
  // Shares FixedLayer with MainView while showing FullScreen like GloryView and TaskView; it sets
  // every option used here except ViewName.
  ViewMgr::RegisterViewClass<RankView>("RankView", {.ViewAssetKey = "Views/RankView", .IsPreCache = true,
                                                    .ViewLayer = EViewLayer::FixedLayer,
                                                    .ViewShow = EViewShow::FullScreen, .DontDestroy = true});
}

}  // namespace game
