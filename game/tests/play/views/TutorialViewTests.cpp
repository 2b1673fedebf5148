// The first-level tutorial on the real play screen: the lesson's steps carried out on the board,
// the overlay on the hint button and the petal bar, driven by routed taps and a pinch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputInjector.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/loader/LayoutLoader.h"
#include "game/foundation/CircleShaderController.h"
#include "game/foundation/ILTranslate.h"
#include "game/play/views/TutorialToast.h"
#include "game/play/views/TutorialView.h"
#include "game/play/widgets/LevelStatusWidgets.h"
#include "game/tests/play/BoardFixture.h"

namespace game::testing {
namespace {

// Walks a new player's first lesson on the play screen and checks what happens when it is left or
// has nothing to point at. StartTutorial() sets player level 1 and starts a picture, after which
// LevelManager's IsShowTip and TipDiffID tell which difference the lesson wants. Taps go through
// the input injector at positions computed from _patches, so that list must match the picture on
// the board. The full lesson is strictly ordered: spotlighted finds, a pinch zoom, the hint
// button's overlay, the hinted find, then the petal bar's overlay, whose closing completes it.
class TutorialTest : public BoardTest {
 protected:
  // Differences 1 and 7 sit near the middle, on view once the zoom lesson has zoomed in there.
  static std::vector<engine::Rect> Patches(int n) {
    // Ids count from one, so difference 7 is the seventh entry, {820, 430}, close to the middle of
    // the 1500 x 1000 picture.
    std::vector<engine::Rect> patches = {{750, 520, 40, 40},  {200, 150, 40, 40},  {1300, 150, 40, 40},
                                         {200, 850, 40, 40},  {1300, 850, 40, 40}, {400, 500, 40, 40},
                                         {820, 430, 40, 40},  {1100, 500, 40, 40}, {500, 200, 40, 40},
                                         {1000, 800, 40, 40}};
    // Fills in beyond the ten fixed patches along a diagonal: for n = 15 it runs from {900, 610}
    // at i = 10 to {1220, 830} at i = 14. For n below ten the resize cuts the list instead.
    for (int i = static_cast<int>(patches.size()); i < n; ++i)
      patches.push_back({100.0f + 80 * i, 60.0f + 55 * i, 30, 30});
    patches.resize(n);
    return patches;
  }
  LevelView* StartTutorial(int diffs) {
    UserInfoManager::Instance().Data().SetPlayerLevel(1, false);
    _patches = Patches(diffs);
    LevelView* view = StartPicture({1500, 1000}, _patches);
    // The wait's result is dropped on purpose of the caller's checks: a lesson that never starts
    // shows up in the tests' TipDiffID and spotlight expectations.
    if (view) FramesUntil([] { return LevelManager::Instance().IsShowTip; });
    return view;
  }
  // A routed tap on difference `id` of the lower picture, where it shows now.
  void TapDiff(int id) {
    const engine::Rect& p = _patches[id - 1];
    // The position is worked out at the moment of the tap, so it follows the picture's current
    // zoom and scroll. The patch's x and y serve directly as the point, whereas TapAt adds half
    // the size to a corner.
    RunTo(engine::InputInjector::Tap(Board()->PictureToScreen(1, {p.x, p.y})), 2);
  }
  void TapAt(engine::RectTransform* rect) {
    const engine::Rect r = rect->WorldRect();
    RunTo(engine::InputInjector::Tap({r.x + r.width / 2, r.y + r.height / 2}), 2);
  }
  // Null while the overlay is not showing, which lets the tests use it both as a wait condition
  // and as proof of closing.
  TutorialView* Overlay() const { return views->IsViewShow<TutorialView>() ? views->GetView<TutorialView>() : nullptr; }
  // How many of the two pictures show the lesson's spotlight.
  int Spotlights() const {
    int on = 0;
    for (PictureBase* picture : {Board()->_pictureOrigin.Get(), Board()->_pictureMix.Get()}) {
      engine::GameObject* spot = picture->GetGameObject()->Parent()->Find("TutorialSpotlight");
      // A picture without a spotlight object counts as off; otherwise the bool adds 0 or 1.
      on += spot && spot->GetComponent<CircleShaderController>()->IsEnableTipShader();
    }
    return on;
  }
  bool SpotlightOn() const { return Spotlights() == 2; }

  std::vector<engine::Rect> _patches;
};

TEST_F(TutorialTest, ATenDifferenceLessonRunsFromItsSpotlightsToThePetalBarAndCompletesOnce) {
  LevelView* view = StartTutorial(10);
  ASSERT_NE(view, nullptr);
  LevelManager& manager = LevelManager::Instance();
  LevelHintWidget* hint = view->HintWidget();
  EXPECT_TRUE(view->IsShowingTutorial());
  EXPECT_FALSE(view->GetGameObject()->Find("SafeArea/TopBar/CloseButton")->ActiveSelf());
  EXPECT_FALSE(view->GetGameObject()->Find("SafeArea/TopBar/CoinLabel")->ActiveSelf());
  EXPECT_FALSE(hint->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(hint->isFree);
  // With ten differences the lesson begins on 10 and goes on to 9, then 7; with fifteen it begins
  // on 1.
  EXPECT_EQ(manager.TipDiffID, 10);
  Seconds(0.6f);
  EXPECT_TRUE(SpotlightOn()) << logs;

  // Difference 9 is the lesson's next target, but a tap on it is refused while 10 is still wanted.
  // The same tap succeeds later, which shows that the order, not the position, blocked it here.
  TapDiff(9);
  EXPECT_FALSE(Board()->IsDiffFind(9)) << "only the spotlighted difference can be found";
  EXPECT_EQ(manager.TipDiffID, 10);
  TapDiff(10);
  EXPECT_TRUE(Board()->IsDiffFind(10));
  EXPECT_FALSE(SpotlightOn());
  Seconds(1.1f);
  EXPECT_EQ(manager.TipDiffID, 9);
  TapDiff(9);
  ASSERT_TRUE(Board()->IsDiffFind(9));

  // The zoom lesson on 7: its guide shows until the player has pinched.
  Seconds(0.6f);
  EXPECT_TRUE(Board()->_imgTouchScaleGuideMix->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(manager.IsShowTip && manager.TipDiffID == 7) << "no spotlight before the zoom";
  RunTo(engine::InputInjector::Pinch(FrameCentre(2), 100, 170, 20), 10);
  EXPECT_GT(Zoom()->Scale(), 1.2f);
  EXPECT_FALSE(Board()->_imgTouchScaleGuideMix->GetGameObject()->ActiveSelf());
  EXPECT_NE(manager.TipDiffID, 7) << "the difference first comes to the frame's centre";
  // The target is not yet 7 right after the pinch; a quarter of a second later it is, and the
  // patch's point lies within 2 units of the frame's centre on both axes.
  Seconds(0.25f);
  EXPECT_EQ(manager.TipDiffID, 7);
  const engine::Vector2 at = Board()->PictureToScreen(1, {_patches[6].x, _patches[6].y});
  EXPECT_NEAR(at.x, FrameCentre(2).x, 2);
  EXPECT_NEAR(at.y, FrameCentre(2).y, 2);
  Seconds(0.6f);
  TapDiff(7);
  ASSERT_TRUE(Board()->IsDiffFind(7));

  // The hint button, lifted above the dimming; pressing it gives a free hint and closes the overlay.
  FramesUntil([&] { return Overlay() != nullptr; }, 120);
  TutorialView* overlay = Overlay();
  ASSERT_NE(overlay, nullptr);
  engine::RectTransform* button = engine::RectTransform::Of(hint->_btnHint->GetGameObject());
  // The overlay takes the real button, not a copy: it becomes a child of the overlay and must
  // return to the hint widget when the overlay closes. The pointer taken above therefore stays
  // usable throughout.
  EXPECT_EQ(overlay->Target(), button);
  EXPECT_EQ(button->GetGameObject()->Parent(), overlay->GetGameObject());
  EXPECT_FALSE(overlay->IsArrowUp());
  EXPECT_EQ(overlay->_txtTip->text, ILTranslate::Translate("tutorial_new_1"));
  EXPECT_TRUE(hint->GetGameObject()->ActiveSelf());
  // Read before the press, so that an unchanged balance afterwards proves the hint cost nothing.
  const int coins = UserInfoManager::Instance().Gold();
  TapAt(button);
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_EQ(button->GetGameObject()->Parent(), hint->GetGameObject()) << "the button went back";
  EXPECT_EQ(UserInfoManager::Instance().Gold(), coins) << "the tutorial's hint is free";
  ASSERT_TRUE(manager.IsShowTip);
  EXPECT_EQ(manager.TipDiffID, 1);
  Seconds(1);
  EXPECT_EQ(Overlay(), nullptr) << "the lesson waits for the hinted difference";
  TapDiff(1);
  ASSERT_TRUE(Board()->IsDiffFind(1));

  // The petal bar, dismissed by a tap anywhere; only then is the lesson complete.
  FramesUntil([&] { return Overlay() != nullptr; }, 120);
  overlay = Overlay();
  ASSERT_NE(overlay, nullptr);
  // Below the bar at the bottom there is no room: the tip points down at it from above.
  EXPECT_FALSE(overlay->IsArrowUp());
  const engine::Rect screen = engine::RectTransform::Of(overlay->GetGameObject())->WorldRect();
  const engine::Rect tip = overlay->_tipPanel->WorldRect();
  const engine::Rect bar = overlay->Target()->WorldRect();
  EXPECT_GE(tip.y, screen.y);
  EXPECT_LE(tip.y + tip.height, screen.y + screen.height);
  // World y grows upwards here: the tip's lower edge must lie at or above the bar's upper edge,
  // with one unit allowed for rounding.
  EXPECT_GE(tip.y, bar.y + bar.height - 1) << "the tip covers no petal";
  // The number of differences has to appear in the text, and the "#0#" placeholder it replaces
  // must be gone.
  EXPECT_NE(overlay->_txtTip->text.find("10"), std::string::npos);
  EXPECT_EQ(overlay->_txtTip->text.find("#0#"), std::string::npos);
  EXPECT_EQ(Count("tutorial_complete"), 0);
  EXPECT_EQ(manager.GameCurrentTime, 0) << "the lesson's time is not play time";
  // Kept before the tap, so its parent can still be checked once the overlay has closed.
  engine::GameObject* lifted = overlay->Target()->GetGameObject();
  RunTo(engine::InputInjector::Tap({540, 960}), 2);
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_NE(lifted->Parent(), overlay->GetGameObject());
  EXPECT_EQ(Count("tutorial_complete"), 1);
  EXPECT_FALSE(view->IsShowingTutorial());
  // Two further seconds serve two checks: completion is not counted again, and the clock, at 0
  // until the overlay closed, reaches about 2.
  Seconds(2);
  EXPECT_EQ(Count("tutorial_complete"), 1);
  EXPECT_NEAR(manager.GameCurrentTime, 2, 0.1f) << "the clock runs once the petal overlay has closed";
}

TEST_F(TutorialTest, AFifteenDifferenceLessonStartsOnOneAndALaterLevelGetsItsWidgetsBack) {
  LevelView* view = StartTutorial(15);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(LevelManager::Instance().TipDiffID, 1);
  Seconds(0.6f);
  ASSERT_TRUE(SpotlightOn());

  // Left halfway: the next level starts with none of the lesson's marks.
  UserInfoManager::Instance().Data().SetPlayerLevel(2, false);
  view = StartPicture({1500, 1000}, Patches(15));
  ASSERT_NE(view, nullptr);
  Seconds(1);
  EXPECT_FALSE(LevelManager::Instance().IsShowTip);
  EXPECT_EQ(Spotlights(), 0);
  EXPECT_TRUE(view->GetGameObject()->Find("SafeArea/TopBar/CloseButton")->ActiveSelf());
  EXPECT_TRUE(view->GetGameObject()->Find("SafeArea/TopBar/CoinLabel")->ActiveSelf());
  EXPECT_TRUE(view->HintWidget()->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(view->HintWidget()->isFree);
  // TapDiff reads its positions from this list, so it is set to the patches of the picture now on
  // the board.
  _patches = Patches(15);
  TapDiff(4);
  EXPECT_TRUE(Board()->IsDiffFind(4)) << "no lesson holds the board";
}

TEST_F(TutorialTest, TheOverlayWithoutATargetShowsNothing) {
  // A null target is refused with a log line, and the view does not stay on show.
  views->ShowView<TutorialView>(TutorialViewArgs(nullptr, false, "text"));
  Seconds(0.2f);
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_NE(logs.find("TutorialView OnShow datas is null"), std::string::npos);
}

TEST_F(TutorialTest, TheToastRunsOnlyItsLatestActionAndHides) {
  // The layout is instantiated directly under the UI root, so the toast is tested without showing
  // TutorialView through the view manager.
  engine::GameObject* copy = engine::LayoutLoader::Instantiate("Views/TutorialView", engine::FindObject("UIRoot"));
  ASSERT_NE(copy, nullptr);
  auto* toast = copy->GetComponentInChildren<TutorialToast>(true);
  ASSERT_NE(toast, nullptr);
  std::vector<std::string> ran;
  toast->Show("first", [&] { ran.push_back("first"); });
  // The second Show comes before any press and replaces both the text and the pending action; the
  // single press below then runs "second" alone and hides the toast.
  toast->Show("second", [&] { ran.push_back("second"); });
  EXPECT_TRUE(toast->GetGameObject()->ActiveSelf());
  EXPECT_EQ(toast->TxtContent->text, "second");
  toast->BtnContinue->onClick.Invoke();
  EXPECT_EQ(ran, (std::vector<std::string>{"second"}));
  EXPECT_FALSE(toast->GetGameObject()->ActiveSelf());
}

}  // namespace
}  // namespace game::testing
