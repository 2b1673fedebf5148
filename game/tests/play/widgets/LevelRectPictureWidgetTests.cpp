// The picture board: items from the level data on both pictures, frame sprites from fifteen
// differences, the stage banner, and taps that land where the player sees them at any zoom and
// pan, also in a letterboxed window.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/ILTranslate.h"
#include "game/play/LevelImageAssets.h"
#include "game/play/PictureDiff.h"
#include "game/tests/play/BoardFixture.h"

namespace game {
namespace {

// Starts pictures on the real board and checks where the items of both pictures lie, which frame
// sprites they use, what the stage banner says and that clearing empties the board. The
// differences are kept in one dictionary per picture, both keyed by ids from 1. The last test
// takes points from the picture to the screen and the window and back again, then taps there, so
// the mapping for showing and the one for touches must stay exact opposites.
class LevelRectPictureWidgetTest : public testing::BoardTest {
 protected:
  static engine::Vector2 Anchored(engine::Component* c) {
    return engine::RectTransform::Of(c->GetGameObject())->anchoredPosition;
  }
  // `n` differences of 30 × 20 pixels spread over a 1500 × 1000 picture.
  static std::vector<engine::Rect> Patches(int n) {
    // Columns repeat after 15 and rows after 10, so a position first comes back at index 30; keep
    // `n` at 30 or less for patches that don't coincide. Index 14 lies at (1220, 320), and none of
    // them leaves the picture.
    std::vector<engine::Rect> patches;
    for (int i = 0; i < n; ++i) patches.push_back({100.0f + 80 * (i % 15), 120.0f + 50 * (i % 10), 30, 20});
    return patches;
  }
};

TEST_F(LevelRectPictureWidgetTest, APicturePointSitsAtItsBoardPointOnBothPictures) {
  // The board is half the picture's size and its y runs downward as negative values: picture point
  // (100, 50) becomes (50, -25), and (2900, 1900) becomes (1450, -950).
  ASSERT_NE(StartPicture({3000, 2000}, {{100, 50, 40, 30}, {2900, 1900, 60, 20}}), nullptr);
  LevelRectPictureWidget* board = Board();
  ASSERT_EQ(board->OriginDiffDict().size(), 2u);
  ASSERT_EQ(board->MixDiffDict().size(), 2u);
  for (const auto* dict : {&board->OriginDiffDict(), &board->MixDiffDict()}) {
    PictureDiff* first = dict->at(1).Get();
    EXPECT_EQ(Anchored(first->ImgDiff.Get()), (engine::Vector2{50, -25}));
    EXPECT_EQ(engine::RectTransform::Of(first->ImgDiff->GetGameObject())->sizeDelta, (engine::Vector2{40, 30}))
        << "patch pixels, not scaled";
    EXPECT_EQ(Anchored(dict->at(2)->ImgDiff.Get()), (engine::Vector2{1450, -950}));
    // The frame record lies (4, 6) pixels off the patch: half that on a board of half the picture's size.
    EXPECT_EQ(Anchored(first->ImgLocalFrame.Get()), (engine::Vector2{2, -3}));
    EXPECT_EQ(first->GetGameObject()->Name(), "Diff1");
  }
  // The base picture's items are invisible hit areas; the changed picture's draw the patches.
  EXPECT_EQ(board->OriginDiffDict().at(1)->ImgDiff->color.a, 0);
  EXPECT_EQ(board->MixDiffDict().at(1)->ImgDiff->color, engine::Color::White());
  EXPECT_NE(board->MixDiffDict().at(1)->ImgDiff->sprite, nullptr);
}

TEST_F(LevelRectPictureWidgetTest, FifteenDifferencesUseTheBundlesFrameSpritesFewerUseCircles) {
  // 14 and 15 stand on the two sides of the switch from circles to frame sprites.
  for (int n : {14, 15}) {
    SCOPED_TRACE(n);
    ASSERT_NE(StartPicture({1500, 1000}, Patches(n)), nullptr);
    PictureDiff* diff = Board()->MixDiffDict().at(3).Get();
    if (n >= 15) {
      EXPECT_EQ(diff->ImgFrame()->sprite, LevelManager::Instance().GetDiffFrameSprite(3));
      // The frame is 20 pixels larger each way than the 30 × 20 patch.
      EXPECT_EQ(engine::RectTransform::Of(diff->ImgFrame()->GetGameObject())->sizeDelta, (engine::Vector2{50, 40}));
    } else {
      EXPECT_EQ(diff->ImgFrame()->sprite, LevelImageAssets::Instance().spriteDiffCircle280);
    }
  }
}

TEST_F(LevelRectPictureWidgetTest, TheStageBannerNamesThePicturesPlaceInTheStage) {
  ASSERT_NE(StartPicture({1500, 1000}, Patches(3), LevelType::Hard), nullptr);
  LevelRectPictureWidget* board = Board();
  // The last argument is the picture's place counted from 0, so 2 is shown to the player as 3.
  board->Init(views->GetView<LevelView>(), &LevelManager::Instance(), {1000, 1500}, 2);
  const std::string term = ILTranslate::Translate("hard_stage");
  // The expected text is built from the translated term itself, so the test survives a rewording
  // as long as the term keeps its "#0#" marker. The 3 added to the position skips the marker's
  // three characters.
  const std::string expected = term.substr(0, term.find("#0#")) + "3" + term.substr(term.find("#0#") + 3);
  EXPECT_EQ(board->hardLevelStageText->text, expected);
  EXPECT_EQ(board->superHardLevelStageText->text, expected);
  EXPECT_FALSE(board->hardLevelStageAnimator->ActiveSelf()) << "hidden until the banner plays";
  EXPECT_FALSE(board->hardLevelStageText->visualOrder);

  ILTranslate::ChangeLanguage(ILLanguage::Arabic);
  board->Init(views->GetView<LevelView>(), &LevelManager::Instance(), {1000, 1500}, 2);
  // In display order the number may stand elsewhere in the text, so only its presence and the
  // marker's absence are checked.
  EXPECT_NE(board->hardLevelStageText->text.find('3'), std::string::npos);
  EXPECT_EQ(board->hardLevelStageText->text.find("#0#"), std::string::npos);
  EXPECT_TRUE(board->hardLevelStageText->visualOrder) << "right-to-left texts come in display order";
  // The language is set outside the board, so it is put back here to keep Arabic from reaching
  // whatever runs next.
  ILTranslate::ChangeLanguage(ILLanguage::English);
}

TEST_F(LevelRectPictureWidgetTest, ClearingTheBoardHidesAndForgetsEveryItem) {
  ASSERT_NE(StartPicture({1500, 1000}, Patches(4)), nullptr);
  LevelRectPictureWidget* board = Board();
  // The item is fetched before the reset because the dictionaries are empty afterwards. The last
  // check still reads it, so the reset must hide the object and not destroy it at once.
  PictureDiff* item = board->OriginDiffDict().at(1).Get();
  board->ResetPictureShow();
  EXPECT_TRUE(board->OriginDiffDict().empty());
  EXPECT_TRUE(board->MixDiffDict().empty());
  EXPECT_FALSE(item->GetGameObject()->ActiveSelf());
}

// One mapping from window pixels to picture pixels; the taps it gives find the difference there.
TEST_F(LevelRectPictureWidgetTest, TapsLandWhereThePictureShowsAtEveryZoomAndPanAndInALetterbox) {
  std::vector<engine::Rect> patches;
  // Twelve patches run diagonally from (150, 140) to (1360, 800), so that a zoomed and panned view
  // still has some of them in sight.
  for (int i = 0; i < 12; ++i) patches.push_back({150.0f + 110 * i, 140.0f + 60 * i, 36, 36});
  ASSERT_NE(StartPicture({1500, 1000}, patches), nullptr);
  LevelRectPictureWidget* board = Board();
  LevelTouchScale* zoom = Zoom();
  const engine::Vector2 screen{1080, 1920};
  struct View {
    float scale;
    engine::Vector2 pan;
    engine::Vector2 window;  // the window the screen is letterboxed into
  };
  int found = 0;
  // The windows cover an exact fit, bars at the sides and bars above and below. For 540 × 1200 the
  // fit is min(0.5, 0.625) = 0.5, which leaves bars of 120 pixels at top and bottom; for 1600 ×
  // 1920 it is 1, with 130... 260 pixels on each side.
  for (const View& v : {View{1, {0, 0}, {1080, 1920}}, View{1.5f, {200, -120}, {1600, 1920}},
                        View{2, {-400, 300}, {540, 1200}}, View{1.7f, {90, 260}, {2160, 1920}}}) {
    SCOPED_TRACE(v.scale);
    // Each view starts from the rest state, so the scale and pan of the one before don't add up.
    zoom->Reset();
    zoom->OriginScale()->ChangeScale(v.scale, {0, 0}, {0, 0});
    zoom->OriginScale()->ChangePos(v.pan);
    Step();
    EXPECT_EQ(PictureRect(2)->localScale.x, v.scale) << "the changed picture follows";
    EXPECT_EQ(PictureRect(2)->anchoredPosition, PictureRect(1)->anchoredPosition);
    // The window pixel a player touches, through the letterbox, to the screen and the picture.
    const float fit = std::min(v.window.x / screen.x, v.window.y / screen.y);
    const engine::Vector2 bars{(v.window.x - screen.x * fit) / 2, (v.window.y - screen.y * fit) / 2};
    bool tapped = false;
    for (int id = 1; id <= static_cast<int>(patches.size()); ++id) {
      const engine::Vector2 point{patches[id - 1].x, patches[id - 1].y};
      for (int half : {1, 2}) {
        // The pictures are numbered 1 and 2 in this test, but the board's mapping calls count them
        // from 0.
        const engine::Vector2 onScreen = board->PictureToScreen(half - 1, point);
        // Window y runs down while screen y runs up, hence the flip. In the 540 × 1200 window,
        // screen point (540, 1500) lands at x = 270 and y = 120 + 420 × 0.5 = 330.
        const engine::Vector2 window{bars.x + onScreen.x * fit, bars.y + (screen.y - onScreen.y) * fit};
        const engine::Vector2 back = engine::Renderer::WindowToScreen(window, v.window, screen);
        auto picture = board->ScreenToPicture(half - 1, back);
        if (!picture) continue;  // off view at this zoom
        EXPECT_NEAR(picture->x, point.x, 0.05f) << id;
        EXPECT_NEAR(picture->y, point.y, 0.05f) << id;
        // The mapping is checked for each point in view, but one tap per view is enough.
        // Differences found in an earlier view stay found, so they are passed over and each view
        // has to find a new one.
        if (tapped || board->IsDiffFind(id)) continue;
        RunTo(engine::InputInjector::Tap(back), 30);
        EXPECT_TRUE(board->IsDiffFind(id)) << "tap on difference " << id << " of picture " << half;
        tapped = true;
        ++found;
      }
    }
    EXPECT_TRUE(tapped) << "a difference on view";
  }
  // The board's count must match the taps made here, and the zero misses below show that none of
  // them landed beside its difference.
  EXPECT_EQ(LevelManager::Instance().FindDiffNum(), found);
  EXPECT_EQ(LevelStatisticsData::ClickMissCount, 0);
}

}  // namespace
}  // namespace game
