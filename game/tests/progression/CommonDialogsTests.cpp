// The tip, the confirm dialog and the picture-download screen on the real layouts, timed on the frame clock.
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include "engine/assets/AssetCatalogue.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/loader/LayoutLoader.h"
#include "game/catalogue/DifferenceLibraryManager.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/startup/GameMgr.h"
#include "game/startup/GameViewRegistry.h"
#include "game/foundation/ViewMgr.h"
#include "game/integration/Analytics.h"
#include "game/play/LevelManager.h"
#include "game/play/views/LevelView.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/MainView.h"
#include "game/tests/GameScreensFixture.h"
#include "platform/crashlytics/Crashlytics.h"
#include "engine/device/DeviceInfo.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/ILConsts.h"
#include "game/foundation/ViewWidgets.h"
#include "game/foundation/ILTranslate.h"
#include "game/progression/views/LoadingView.h"
#include "game/progression/views/MaskLoadingView.h"
#include "game/progression/views/MessageView.h"
#include "game/progression/views/BackgroundView.h"
#include "game/foundation/ILLanguage.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/input/InputInjector.h"
#include "game/progression/views/TipView.h"

namespace game {
namespace {

// Opens the shared dialogs through the view manager and steps the engine frame by frame to check
// their timing, parts and callbacks. A view need not be up as soon as it is requested, so tests
// wait with FramesUntil before they touch it, and then use Run to let an exact stretch of time
// pass. Clicks go to a button or through the input injector, and the result is read from the view
// itself or from what the callbacks recorded. The view manager keeps its views between the cases
// of a loop, so each case closes what it opened.
class CommonDialogsTest : public testing::GameScreensTest {
 protected:
  // Seconds of 1/60 s frames.
  void Run(double seconds) {
    // Adding 0.5 rounds to the nearest frame, so a product that lands just under a whole number
    // does not lose one. For example, 0.25 s gives 15 frames.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) engine.Step(1.0f / 60);
  }
  // Copes with a tip that is not there yet by returning a placeholder, so it can be polled while
  // the view is still loading.
  std::string TipText() {
    TipView* tip = views->GetView<TipView>();
    engine::Text* text = tip ? ViewWidgets::FindText(tip, "Panel/Title") : nullptr;
    return text ? text->text : "(none)";
  }
  // Has no such fallback: the tip must already exist when this is called.
  float PanelY() {
    return engine::RectTransform::Of(views->GetView<TipView>()->GetGameObject()->Find("Panel"))->anchoredPosition.y;
  }
};

TEST_F(CommonDialogsTest, ATipRisesAndClosesAfterItsTimeAndASecondTipRestartsIt) {
  TipUtil::ShowTip("first");
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<TipView>(); }));
  EXPECT_EQ(TipText(), "first");
  Run(0.25);
  EXPECT_GT(PanelY(), 0);
  EXPECT_LT(PanelY(), 100);  // in-sine: slow at first
  // Brings the time since the tip appeared to about 0.75 s, by which point the rise is finished
  // and the panel rests at its top position.
  Run(0.5);
  EXPECT_FLOAT_EQ(PanelY(), TipView::kRiseY);

  // One second in, a new tip: new text, back at the start, a full 1.5 s again.
  Run(0.25);
  TipUtil::ShowTip("second");
  ASSERT_TRUE(FramesUntil([&] { return TipText() == "second"; }));
  // The panel had reached the top, so a value under 10 shows that the second tip put it back at
  // the start of its rise.
  EXPECT_LT(PanelY(), 10);
  // About 2.2 s after the first tip appeared, beyond its 1.5 s, the view is still up, so the first
  // tip's wait no longer counts. Another 0.4 s makes 1.6 s for the second tip, and it closes.
  Run(1.2);
  EXPECT_TRUE(views->IsViewShow<TipView>());
  Run(0.4);
  EXPECT_FALSE(views->IsViewShow<TipView>());
}

TEST_F(CommonDialogsTest, TheLoadingScreenGivesUpAfterFifteenSecondsWithTheNetworkTip) {
  struct Case {
    const char* what;
    bool online;
    // Refers to the constant itself, and the text is translated when it is compared.
    const std::string& term;
  };
  const Case cases[] = {{"online", true, ILConsts::TipInternetTimeOut}, {"offline", false, ILConsts::TipNoInternet}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::DeviceInfo::Instance().SetInternetReachability(c.online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                            : engine::NetworkReachability::NotReachable);
    bool closedForOpener = false;
    views->ShowView<LoadingView>([&] { closedForOpener = true; });
    ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<LoadingView>(); }));
    // The two runs bracket the limit: still open at about 14.5 s, closed by about 15.5 s.
    Run(14.5);
    EXPECT_TRUE(views->IsViewShow<LoadingView>());
    Run(1);
    EXPECT_FALSE(views->IsViewShow<LoadingView>());
    // The opener's callback runs when the screen gives up by itself, so the opener learns of the
    // close in that case too.
    EXPECT_TRUE(closedForOpener);
    ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<TipView>(); }));
    EXPECT_EQ(TipText(), ILTranslate::Translate(c.term));
    // The tip must be gone before the next case, or its wait for a tip would be met at once by
    // this one with the wrong text.
    views->GetView<TipView>()->HideTips();
    FramesUntil([&] { return !views->IsViewShow<TipView>(); });
  }

  // Closed by its opener in time: no tip, and the old wait does not fire later.
  views->ShowView<LoadingView>();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<LoadingView>(); }));
  Run(3);
  views->CloseView<LoadingView>();
  // With the 3 s before the close this makes 23 s, well past the fifteen-second limit, so a wait
  // that outlived the screen would have shown its tip by now.
  Run(20);
  EXPECT_FALSE(views->IsViewShow<TipView>());
}

// Which of the dialog's parts show, and what each way out runs.
TEST_F(CommonDialogsTest, TheConfirmDialogShowsItsPartsAsAskedAndEveryWayOutRunsTheDismissAction) {
  struct Case {
    const char* way;
    bool showMask, maskClick, showClose;
    const char* button;  // empty: the back key
    // The first tells whether this way out closes the dialog, the second whether it also runs the
    // confirm action.
    bool closes, claims;
  };
  const Case cases[] = {
      {"confirm", true, false, true, "BtnClaim", true, true},
      {"close", true, false, true, "BtnClose", true, false},
      {"stay", false, false, false, "BtnStay", true, false},
      {"mask that takes taps", true, true, false, "BtnMask", true, false},
      {"mask that ignores taps", true, false, false, "BtnMask", false, false},
      {"back key", true, false, true, "", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    std::vector<std::string> ran;
    MessageView* given = nullptr;
    // The first argument receives the dialog once it is up. It is the way for a caller to reach
    // the view, and the check below compares it with the one the manager holds.
    MessageView::ShowMessage([&](MessageView* view) { given = view; }, "Quit?", c.showMask, c.maskClick, c.showClose,
                             [&] { ran.push_back("claim"); }, [&] { ran.push_back("close"); },
                             [&] { ran.push_back("dismiss"); });
    ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<MessageView>(); }));
    MessageView* view = views->GetView<MessageView>();
    EXPECT_EQ(given, view) << "the callback gets the shown dialog";
    EXPECT_EQ(view->TxtContent->text, "Quit?");
    EXPECT_EQ(view->BtnMask->GetGameObject()->ActiveSelf(), c.showMask);
    // Whether the mask is visible and whether it takes taps are separate settings: a visible mask
    // with taps off still covers the screen, but a click on it does nothing.
    EXPECT_EQ(view->BtnMask->Interactable(), c.maskClick);
    EXPECT_EQ(view->BtnClose->GetGameObject()->ActiveSelf(), c.showClose);

    if (*c.button) {
      engine::Button* button = std::string(c.button) == "BtnMask" ? view->BtnMask.Get()
                               : std::string(c.button) == "BtnClaim" ? view->BtnClaim.Get()
                               : std::string(c.button) == "BtnClose" ? view->BtnClose.Get()
                                                                     : view->BtnStay.Get();
      // Clicked as the pointer would, so a button that takes no taps is shown to ignore them.
      engine::PointerEventData click;
      button->OnPointerClick(click);
    } else {
      engine::InputInjector::Back();
    }
    // Limited to 30 frames because the mask that ignores taps never closes the dialog. The return
    // value is not used here; the next line compares the outcome with the table.
    FramesUntil([&] { return !views->IsViewShow<MessageView>(); }, 30);
    EXPECT_EQ(!views->IsViewShow<MessageView>(), c.closes);
    std::vector<std::string> expected;
    if (c.claims) expected.push_back("claim");
    // The order is part of the check. Confirming runs claim, dismiss, close; the other ways that
    // close the dialog run dismiss, close; a tap that is ignored runs nothing.
    if (c.closes) expected.insert(expected.end(), {"dismiss", "close"});
    EXPECT_EQ(ran, expected);
    // Reached with the dialog still open in the case where the tap is ignored. It is closed here
    // so that the next case starts with a new one.
    if (views->IsViewShow<MessageView>()) {
      views->CloseView<MessageView>();
      FramesUntil([&] { return !views->IsViewShow<MessageView>(); });
    }
  }
}

// Translated texts come in display order; the dialog must not reorder them again.
TEST_F(CommonDialogsTest, TheDialogTextIsDrawnInDisplayOrderInRightToLeftLanguages) {
  // Right-to-left and left-to-right languages alternate, so an order flag left over from the
  // previous dialog would fail on the next one.
  for (ILLanguage language : {ILLanguage::Persian, ILLanguage::English, ILLanguage::Arabic, ILLanguage::Japanese}) {
    ILTranslate::ChangeLanguage(language);
    SCOPED_TRACE(static_cast<int>(language));
    MessageView::ShowMessage({}, ILTranslate::Translate("game_quit"), true, false, true, {});
    ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<MessageView>(); }));
    EXPECT_EQ(views->GetView<MessageView>()->TxtContent->visualOrder, ILTranslate::CurrentIsRTLLanguage());
    views->CloseView<MessageView>();
    FramesUntil([&] { return !views->IsViewShow<MessageView>(); });
  }
  // The language is held by ILTranslate and not by a view, so closing the dialogs does not bring
  // it back.
  ILTranslate::ChangeLanguage(ILLanguage::English);
}

TEST_F(CommonDialogsTest, TheMaskAndTheBackgroundAreScreensWithoutBehaviour) {
  views->ShowView<MaskLoadingView>();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<MaskLoadingView>(); }));
  engine::InputInjector::Tap({540, 960});
  Run(1);
  EXPECT_TRUE(views->IsViewShow<MaskLoadingView>()) << "a tap on the mask does nothing";
  engine::InputInjector::Back();
  // The mask ignores taps but still obeys the back key, whereas the background below stays open on
  // the same key.
  EXPECT_TRUE(FramesUntil([&] { return !views->IsViewShow<MaskLoadingView>(); }, 30)) << "the back key closes it";

  views->ShowView<BackgroundView>();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<BackgroundView>(); }));
  engine::InputInjector::Back();
  // There is no event to wait for when nothing should happen, so half a second of frames gives a
  // close the time to show up.
  Run(0.5);
  EXPECT_TRUE(views->IsViewShow<BackgroundView>()) << "the back key leaves the background";
  EXPECT_EQ(views->GetView<BackgroundView>()->ViewName(), "");
}

}  // namespace
}  // namespace game
