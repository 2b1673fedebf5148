// [RatePopup] the three-step rate-us popup on the kit's template, timed on the frame clock:
// what is reported and when, which texts the feedback step shows, closing and right to left.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "uikit/Rating/MavoRatingController.h"
#include "uikit/tests/KitFixture.h"

namespace mavo::ui {
namespace {

class RatePopupTest : public testing::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    container = engine::GameObject::Create("RateScreen");
    canvas = container->AddComponent<engine::Canvas>();
  }
  MavoRatingController::Callback Record() {
    // The callback captures the fixture, which outlives the popups because those are locals of the
    // test bodies.
    return [this](int stars, const std::string& message) { reports.emplace_back(stars, message); };
  }
  // Invokes the star's click event directly, so neither hit testing nor a frame is involved. An id
  // that matches no star does nothing.
  static void Tap(UIRatingStars* row, int id) {
    for (UIRatingStarItem* star : row->Stars())
      if (star->Id == id) star->_btnTrigger->onClick.Invoke();
  }
  // setup is this call's own copy, so the pointer given to Show ends with it and can't be used by
  // later steps of the popup.
  void Open(MavoRatingController& popup, MavoRatingSpec setup = MavoRatingSpec::Default()) {
    popup.Show(container, canvas, &setup, Record());
    ASSERT_NE(popup.View(), nullptr);
  }
  bool Shown(const engine::Ref<engine::CanvasGroup>& group) { return group->GetGameObject()->ActiveSelf(); }

  engine::GameObject* container = nullptr;
  engine::Canvas* canvas = nullptr;
  std::vector<std::pair<int, std::string>> reports;
};

using Report = std::pair<int, std::string>;

TEST_F(RatePopupTest, FiveStarsThankAndReportAfterHalfASecond) {
  MavoRatingController popup;
  Open(popup);
  UIRatingView* view = popup.View();
  EXPECT_EQ(popup.State(), MavoRatingController::RATING_STATE_ENTER);
  EXPECT_EQ(view->ratingTitleTxt->text, "How would you rate us?");
  Tap(view->uiStars1.Get(), 5);
  for (UIRatingStarItem* star : view->uiStars1->Stars()) EXPECT_TRUE(star->Value());
  // 29 frames of 1/60 s make 0.483 s, just short of the wait. The two further down bring it to
  // 0.517 s, with a frame to spare for float rounding.
  Frames(29);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(popup.State(), MavoRatingController::RATING_STATE_ENTER);
  Frames(2);
  EXPECT_EQ(reports, (std::vector<Report>{{5, ""}}));
  EXPECT_EQ(popup.State(), MavoRatingController::RATING_STATE_THANKS);
  EXPECT_TRUE(Shown(view->nodeThanks));
  EXPECT_FALSE(Shown(view->nodeLowStar));
  EXPECT_LT(view->nodeThanks->alpha, 0.5f) << "the thanks step fades in";
  // A third of a second is enough for the fade to end, and it has to end at full alpha, not merely
  // close to it.
  Frames(20);
  EXPECT_FLOAT_EQ(view->nodeThanks->alpha, 1);
}

TEST_F(RatePopupTest, FewerStarsShowTheirFeedbackTexts) {
  struct Case {
    int stars;
    const char* title;
  };
  for (const Case& c : {Case{1, "Sorry to hear that"}, Case{3, "Sorry to hear that"}, Case{4, "Thank you"}}) {
    MavoRatingController popup;
    Open(popup);
    UIRatingView* view = popup.View();
    Tap(view->uiStars1.Get(), c.stars);
    // No frame has been stepped since the tap: fewer than five stars switch the step inside the
    // click, while five stars wait.
    EXPECT_EQ(popup.State(), MavoRatingController::RATING_STATE_FEEDBACK) << c.stars;
    EXPECT_EQ(view->lowStarTitleTxt->text, c.title);
    EXPECT_EQ(view->uiStars2->Value(), c.stars) << "the feedback row shows the same pick";
    EXPECT_TRUE(Shown(view->nodeLowStar));
    EXPECT_EQ(view->nodeLowStar->alpha, 1) << "no fade after the first step";
    // 40 frames are 0.67 s, past the five-star wait, so a report scheduled by mistake would have
    // arrived by now.
    Frames(40);
    EXPECT_TRUE(reports.empty());
    // The passes share one container, so each popup is closed before the next one opens in it.
    popup.Close();
  }
}

TEST_F(RatePopupTest, SubmitReportsStarsAndCommentThenThanks) {
  for (const std::string comment : {"Too many ads", ""}) {
    // The record belongs to the fixture and would otherwise still hold the report of the pass
    // before.
    reports.clear();
    MavoRatingController popup;
    Open(popup);
    Tap(popup.View()->uiStars1.Get(), 2);
    popup.View()->inputMsg->SetText(comment);
    popup.View()->submitBtn->onClick.Invoke();
    // Comparing the whole list also proves that submitting reports once, and within the click
    // itself.
    EXPECT_EQ(reports, (std::vector<Report>{{2, comment}}));
    EXPECT_EQ(popup.State(), MavoRatingController::RATING_STATE_THANKS);
    popup.Close();
  }
}

TEST_F(RatePopupTest, FiveStarsInTheFeedbackRowThankAtOnce) {
  MavoRatingController popup;
  Open(popup);
  Tap(popup.View()->uiStars1.Get(), 3);
  EXPECT_EQ(popup.View()->lowStarTitleTxt->text, "Sorry to hear that");
  // The half-second wait belongs to the first row only: here the report and the thanks step are
  // there with no frame stepped.
  Tap(popup.View()->uiStars2.Get(), 5);
  EXPECT_EQ(reports, (std::vector<Report>{{5, ""}}));
  EXPECT_EQ(popup.State(), MavoRatingController::RATING_STATE_THANKS);
}

TEST_F(RatePopupTest, AnotherPickDuringTheFiveStarWaitCancelsItsThanks) {
  MavoRatingController popup;
  Open(popup);
  Tap(popup.View()->uiStars1.Get(), 5);
  // 10 frames are 0.17 s, well inside the wait, so the five-star thanks is still pending when the
  // second pick comes.
  Frames(10);
  Tap(popup.View()->uiStars1.Get(), 2);
  EXPECT_EQ(popup.State(), MavoRatingController::RATING_STATE_FEEDBACK);
  // A full second more, so the cancelled wait would have run out twice over.
  Frames(60);
  EXPECT_TRUE(reports.empty()) << "the player's later pick stands";
  EXPECT_EQ(popup.State(), MavoRatingController::RATING_STATE_FEEDBACK);
}

TEST_F(RatePopupTest, SameStarTwiceChangesNothing) {
  MavoRatingController popup;
  Open(popup);
  Tap(popup.View()->uiStars1.Get(), 3);
  // Capturing starts after the first pick, so only the log lines of the repeated one are looked
  // at.
  engine::LogCapture log;
  // The feedback row already carries the 3 picked in the first row, which makes this a repeat
  // although it is this row's first tap.
  Tap(popup.View()->uiStars2.Get(), 3);
  EXPECT_FALSE(log.Contains("get star"));
  for (UIRatingStarItem* star : popup.View()->uiStars2->Stars()) EXPECT_EQ(star->Value(), star->Id <= 3);
}

TEST_F(RatePopupTest, ClosingEarlyReportsNothingAndSlidesOut) {
  MavoRatingController popup;
  Open(popup);
  Frames(40);  // slid in
  UIRatingView* view = popup.View();
  const float y = view->rootRect->anchoredPosition.y;
  EXPECT_FLOAT_EQ(y, 0);
  Tap(view->uiStars1.Get(), 5);
  view->closeBtn->onClick.Invoke();
  // 6 frames are 0.1 s, in the middle of the slide. With the 30 below it comes to 0.6 s, past the
  // half-second wait too, so a surviving five-star report would show up in the record.
  Frames(6);
  EXPECT_LT(view->rootRect->anchoredPosition.y, y);
  EXPECT_NE(popup.View(), nullptr) << "still sliding";
  Frames(30);
  EXPECT_EQ(popup.View(), nullptr);
  EXPECT_EQ(container->ChildCount(), 0);
  EXPECT_TRUE(reports.empty()) << "the pending five-star thanks went with the view";
  // Closing also forgets the pick of 5; -1 stands for no rating.
  EXPECT_EQ(popup.RatingValue(), -1);
}

TEST_F(RatePopupTest, WithoutEffectsThePopupNeitherSlidesInNorOut) {
  MavoRatingSpec setup;
  setup.showEffect = false;
  MavoRatingController popup;
  Open(popup, setup);
  EXPECT_FLOAT_EQ(popup.View()->rootRect->anchoredPosition.y, 0);
  // With effects off the view is gone within the click, as there is no slide to wait for.
  popup.View()->closeBtn->onClick.Invoke();
  EXPECT_EQ(popup.View(), nullptr);
}

TEST_F(RatePopupTest, RightToLeftMirrorsCloseStarsAndComment) {
  MavoRatingSpec setup;
  setup.isRTL = true;
  MavoRatingController popup;
  Open(popup, setup);
  UIRatingView* view = popup.View();
  EXPECT_LT(view->closeRect->anchoredPosition.x, 0);
  EXPECT_TRUE(view->uiStars1->_layout->reverseArrangement);
  EXPECT_EQ(view->inputMsg->textComponent->alignment, engine::TextAnchor::UpperRight);
  // The hint is a text component of its own, so aligning the typed text does not align it.
  ASSERT_NE(view->placeholderTxt.Get(), nullptr);
  EXPECT_EQ(view->placeholderTxt->alignment, engine::TextAnchor::UpperRight) << "the empty box's hint";
}

TEST_F(RatePopupTest, NoContainerOrTemplateBuildsNothingWithAnErrorLine) {
  engine::LogCapture log;
  MavoRatingController first;
  // The canvas is valid here; the missing container alone is enough to stop Show with this error.
  first.Show(nullptr, canvas, nullptr, Record());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "UI Root is null, please find a canvas as root"));
  MavoRatingSpec setup;
  setup.rootPath = "NO_SUCH_POPUP";
  MavoRatingController second;
  second.Show(container, canvas, &setup, Record());
  EXPECT_EQ(second.View(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "load settings prefab fail!"));
  // State 0 means that no step was entered.
  EXPECT_EQ(second.State(), 0);
}

TEST_F(RatePopupTest, BuiltInFeedbackHandlerOnlyLogsTheMail) {
  MavoRatingSpec setup;
  setup.supportEmail = "help@example.com";
  setup.showEffect = false;
  MavoRatingController popup;
  // With no callback given, the popup falls back to its built-in handler, whose log lines are
  // checked below.
  popup.Show(container, canvas, &setup, nullptr);
  engine::LogCapture log;
  Tap(popup.View()->uiStars1.Get(), 2);
  popup.View()->inputMsg->SetText("Crashes");
  popup.View()->submitBtn->onClick.Invoke();
  EXPECT_TRUE(log.Contains("OnRatingFlow: stars=2, message=Crashes"));
  EXPECT_TRUE(log.Contains("Send email to:help@example.com, title=Game Feedback,  body=Crashes\n\n\n\n________"));
  // The check stops before the model's value, which depends on the device information.
  EXPECT_TRUE(log.Contains("Stars: 2\n\nModel: "));
}

}  // namespace
}  // namespace mavo::ui
