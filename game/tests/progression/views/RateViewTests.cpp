// [RateView] the rating dialog on the kit's popup: what it records when shown, and what a
// rating leads to (the platform prompt for five stars, a feedback mail below).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/Haptics.h"
#include "engine/device/Application.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/TimeUtility.h"
#include "game/integration/Analytics.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/RateView.h"
#include "game/tests/GameScreensFixture.h"
#include "engine/ui/InputField.h"
#include "uikit/Rating/UIRatingStarItem.h"
#include "uikit/Rating/UIRatingView.h"

namespace game {
namespace {

using mavo::sdk::framework::LegacySDKProxy;
using mavo::ui::MavoRatingController;

// Fixture for the rating dialog. Each test starts with an empty analytics log and no opened URLs,
// and the base fixture is set up first and torn down last because the helpers work on its `views`
// and frame stepping.
class RateViewTest : public testing::GameScreensTest {
 protected:
  void SetUp() override {
    GameScreensTest::SetUp();
    UserInfoManager::Instance().InitLocalUserData();
    // The log is emptied before analytics starts, since one test compares the whole event list
    // with exactly `rate_imp` and a leftover event would break that equality.
    Analytics::Reset();
    Analytics::InitAnalytics();
    engine::Application::ClearOpenedUrls();
    // The address given here is the one the feedback mail must go to; the `mailto:` check further
    // down repeats it.
    LegacySDKProxy::SetAppSpec("Spot It", "help@example.org");
  }
  void TearDown() override {
    Analytics::Reset();
    engine::Application::ClearOpenedUrls();
    GameScreensTest::TearDown();
  }
  // Shows the dialog with a close action that counts its calls, then steps frames until the popup
  // exists. Returns null if the popup is not built within the frame budget, so callers assert on
  // the result first.
  RateView* Open() {
    views->ShowView<RateView>([this] { ++closeActions; });
    // The popup is built once the game's registries have loaded their assets.
    auto built = [&] {
      // Each link is checked before the next is used, because the dialog can already be showing
      // while its controller or the controller's view is not there yet.
      RateView* view = views->IsViewShow<RateView>() ? views->GetView<RateView>() : nullptr;
      return view && view->ratingController() && view->ratingController()->View() ? view : nullptr;
    };
    FramesUntil([&] { return built() != nullptr; });
    return built();
  }
  // Clicks the star through its own button, so the row's normal click handling runs. An id that no
  // star in the row has clicks nothing.
  static void TapStar(mavo::ui::UIRatingStars* row, int id) {
    for (mavo::ui::UIRatingStarItem* star : row->Stars())
      if (star->Id == id) star->_btnTrigger->onClick.Invoke();
  }
  // The stars picked on the popup's own rows; below five the typed message is submitted.
  void Rate(RateView* view, int stars, const std::string& message) {
    // Needs a view returned by `Open`, as the controller and its popup are used without a check.
    mavo::ui::UIRatingView* popup = view->ratingController()->View();
    TapStar(popup->uiStars1.Get(), stars);
    // Five stars are complete with the tap alone. With 1 to 4 stars the message has to be typed
    // and sent with the submit button, even when it is empty.
    if (stars < 5) {
      popup->inputMsg->SetText(message);
      popup->submitBtn->onClick.Invoke();
    }
    // Waits at most 60 frames for the thanks step. The result is not checked here, so a rating
    // that never gets there shows up in the caller's expectations.
    FramesUntil([&] { return view->ratingController()->State() == MavoRatingController::RATING_STATE_THANKS; }, 60);
  }
  // Joins the parameters of all `rate_now` reports into one list. A second report, or one extra
  // parameter, makes the list longer and fails an exact comparison.
  static std::vector<std::pair<std::string, std::string>> RateNowReports() {
    std::vector<std::pair<std::string, std::string>> found;
    for (const auto& report : Analytics::EventReports())
      if (report.name == "rate_now") found.insert(found.end(), report.parameters.begin(), report.parameters.end());
    return found;
  }
  LocalUserInfo& Local() { return UserInfoManager::Instance().LocalUserData(); }
  int closeActions = 0;
};

TEST_F(RateViewTest, OpeningRecordsTheDialogShownAtThisTimeButNotFinished) {
  SetNow(2025, 6, 1, 9, 30, 0);
  RateView* view = Open();
  ASSERT_NE(view, nullptr);
  // Showing alone sets the shown flag and the time; the finished flag is checked after the close,
  // to prove that closing without a rating leaves it unset.
  EXPECT_TRUE(Local().HasShowRate());
  EXPECT_EQ(Local().LastPopRateGameTime(), TimeUtility::GetCurrentTime());
  EXPECT_EQ(Analytics::Events(), std::vector<std::string>{"rate_imp"});

  // Closing at once: no rating, the opener's action runs, a light haptic.
  view->ratingController()->View()->closeBtn->onClick.Invoke();
  // The view goes away some frames after the click, so the checks on the close action and the
  // haptic wait for that.
  ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<RateView>(); }, 60));
  EXPECT_FALSE(Local().HasFinishRate());
  EXPECT_EQ(closeActions, 1);
  ASSERT_FALSE(engine::Haptics::Delivered().empty());
  EXPECT_EQ(engine::Haptics::Delivered().back(), engine::HapticType::LightImpact);
  EXPECT_EQ(LegacySDKProxy::RatingRequests(), 0);
  EXPECT_TRUE(engine::Application::OpenedUrls().empty());
}

TEST_F(RateViewTest, FiveStarsAskForThePlatformPromptAndFewerOpenTheFeedbackMail) {
  // One rating and its expected outcome: how many platform prompts it adds, and a piece of text
  // the mail URL must contain.
  struct Case {
    int stars;
    std::string message;
    int prompts;
    const char* mailPart;  // nullptr: no mail
  };
  // The mail parts are percent-encoded as they stand in the URL: the colon of `RATING:3` becomes
  // `%3A` and the space in `Too hard` becomes `%20`. Three stars with an empty message still give
  // a mail.
  const Case cases[] = {
      {5, "", 1, nullptr},
      {3, "", 0, "RATING%3A3"},
      {1, "Too hard", 0, "Too%20hard"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stars);
    // The cases share one fixture, so the log, the finished flag and the URLs are cleared by hand.
    // Otherwise the second case would also see the first case's report and pass on its flag.
    Analytics::Reset();
    Analytics::InitAnalytics();
    Local().SetHasFinishRate(false);
    engine::Application::ClearOpenedUrls();
    // The request counter is not cleared between cases, so each case compares the difference.
    // After the five-star case it has grown by one, and the later cases must add zero.
    const int promptsBefore = LegacySDKProxy::RatingRequests();
    RateView* view = Open();
    ASSERT_NE(view, nullptr);
    Rate(view, c.stars, c.message);
    // Exact equality shows that one report was sent with the star count as its single parameter,
    // for example `item_category` = `3`.
    EXPECT_EQ(RateNowReports(), (std::vector<std::pair<std::string, std::string>>{
                                    {"item_category", std::to_string(c.stars)}}));
    EXPECT_TRUE(Local().HasFinishRate());
    EXPECT_EQ(LegacySDKProxy::RatingRequests() - promptsBefore, c.prompts);
    const auto opened = engine::Application::OpenedUrls();
    if (!c.mailPart) {
      EXPECT_TRUE(opened.empty());
    } else {
      ASSERT_EQ(opened.size(), 1u);
      // `rfind` with position 0 can match only at the start, so 0 means that the URL begins with
      // this address.
      EXPECT_EQ(opened[0].rfind("mailto:help@example.org", 0), 0u) << opened[0];
      EXPECT_NE(opened[0].find(c.mailPart), std::string::npos) << opened[0];
    }
    // A rating leaves the dialog up on its thanks step until the player closes it.
    EXPECT_TRUE(views->IsViewShow<RateView>());
    // The dialog must be gone before the next case opens it, or `Open` could hand back the popup
    // that is still on its thanks step.
    view->ratingController()->View()->okBtn->onClick.Invoke();
    ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<RateView>(); }, 60));
  }
}

TEST_F(RateViewTest, ThePopupShowsTheTermsOfTheCurrentLanguage) {
  // One left-to-right and one right-to-left language, so that `visualOrder` is seen both unset and
  // set.
  for (ILLanguage language : {ILLanguage::Japanese, ILLanguage::Arabic}) {
    SCOPED_TRACE(ILLanguageName(language));
    ILTranslate::ChangeLanguage(language);
    RateView* view = Open();
    ASSERT_NE(view, nullptr);
    mavo::ui::UIRatingView* popup = view->ratingController()->View();
    EXPECT_EQ(popup->submitBtnTxt->text, ILTranslate::Translate("rate_submit"));
    // Comparing with `Translate` alone would also pass if both sides fell back to English; this
    // rules that out.
    EXPECT_NE(popup->submitBtnTxt->text, "Submit");
    EXPECT_EQ(popup->placeholderTxt->text, ILTranslate::Translate("rate_placeholder"));
    // Right-to-left translations come prepared for display; the player's own typing does not.
    const bool rtl = language == ILLanguage::Arabic;
    EXPECT_EQ(popup->submitBtnTxt->visualOrder, rtl);
    EXPECT_EQ(popup->ratingTitleTxt->visualOrder, rtl);
    EXPECT_FALSE(popup->inputMsg->textComponent->visualOrder);
    popup->closeBtn->onClick.Invoke();
    ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<RateView>(); }, 60));
  }
  // The language is set through a static call and not on the fixture, so the test puts English
  // back itself.
  ILTranslate::ChangeLanguage(ILLanguage::English);
}

}  // namespace
}  // namespace game
