// [RatePopupV2] the style-driven rate-us popup: emoji titles per direction, always sliding,
// the feedback step always fading, the panel easing to a step's size, a style without template.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "uikit/Rating/MavoRatingControllerV2.h"
#include "uikit/tests/KitFixture.h"

namespace mavo::ui {
namespace {

class RatePopupV2Test : public testing::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    container = engine::GameObject::Create("RateScreen");
    canvas = container->AddComponent<engine::Canvas>();
  }
  static void Tap(UIRatingStars* row, int id) {
    for (UIRatingStarItem* star : row->Stars())
      if (star->Id == id) star->_btnTrigger->onClick.Invoke();
  }
  engine::GameObject* container = nullptr;
  engine::Canvas* canvas = nullptr;
};

TEST_F(RatePopupV2Test, FeedbackTitleCarriesTheEmojiOnTheReadingEnd) {
  struct Case {
    bool rtl;
    int stars;
    std::string title;
  };
  // Right to left puts the emoji first in the string, left to right puts it last. The pick decides
  // which emoji it is: 2 stars and 4 stars have different ones.
  const Case cases[] = {
      {false, 2, "Sorry to hear that \U0001F606"},
      {false, 4, "Thank you \U0001F600"},
      {true, 2, "\U0001F606 Sorry to hear that"},
  };
  for (const Case& c : cases) {
    MavoRatingSpec setup;
    setup.isRTL = c.rtl;
    MavoRatingControllerV2 popup;
    popup.Show(container, canvas, &setup, nullptr);
    ASSERT_NE(popup.View(), nullptr);
    Tap(popup.View()->uiStars1.Get(), c.stars);
    EXPECT_EQ(popup.View()->lowStarTitleTxt->text, c.title);
    // Read straight after the tap with no frame stepped, so this is the fade's starting value.
    EXPECT_EQ(popup.View()->nodeLowStar->alpha, 0) << "the feedback step always fades in";
    popup.Close();
  }
}

TEST_F(RatePopupV2Test, SlidesWhateverTheOptionsSayAndEasesThePanelSize) {
  MavoRatingSpec setup;
  // Turned off on purpose: this controller slides in all the same, where MavoRatingController
  // would already be at rest.
  setup.showEffect = false;
  MavoRatingControllerV2 popup;
  popup.Show(container, canvas, &setup, nullptr);
  UIRatingView* view = popup.View();
  ASSERT_NE(view, nullptr);
  EXPECT_LT(view->rootRect->anchoredPosition.y, 0) << "starts below its rest position";
  Frames(40);
  EXPECT_FLOAT_EQ(view->rootRect->anchoredPosition.y, 0);
  const float enterHeight = view->rootRect->Size().y;
  Tap(view->uiStars1.Get(), 3);
  // 4 frames are 0.067 s, under half of the 0.15 s ease. The 20 that follow bring it to 0.4 s, so
  // the second height is the final one.
  Frames(4);
  const float midway = view->rootRect->Size().y;
  Frames(20);
  const float settled = view->rootRect->Size().y;
  EXPECT_GT(settled, enterHeight);
  EXPECT_GT(midway, enterHeight);
  EXPECT_LT(midway, settled) << "the size eases over 0.15 s";
  EXPECT_EQ(view->btnSubmitImg->color, (engine::Color{0, 139 / 255.0f, 84 / 255.0f, 1}));
  view->closeBtn->onClick.Invoke();
  // After 0.1 s the view is still sliding; after 26 frames, 0.43 s, it must be gone.
  Frames(6);
  EXPECT_NE(popup.View(), nullptr) << "slides out first";
  Frames(20);
  EXPECT_EQ(popup.View(), nullptr);
}

TEST_F(RatePopupV2Test, StyleWithoutATemplateShowsNothing) {
  // The popup is handed the address of this style, so the style is declared first and destroyed
  // last.
  DefaultRatingStyle style;
  style.RatingPrefab = {};
  MavoRatingControllerV2 popup;
  popup.RegisterRatingStyle(&style);
  engine::LogCapture log;
  // Null options are accepted: Show gets as far as loading the template, and that is where it
  // fails.
  popup.Show(container, canvas, nullptr, nullptr);
  EXPECT_EQ(popup.View(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "load settings prefab fail!"));
}

}  // namespace
}  // namespace mavo::ui
