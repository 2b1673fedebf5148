// The platform's screens over the real game, driven by taps: the consent form on a first start in
// an EEA country, the notification prompt from API level 33, the privacy page from the settings
// screen in the in-app web view, and the store's review sheet from the rate screen's five stars.
#include <gtest/gtest.h>

#include <string>

#include "engine/device/DeviceInfo.h"
#include "engine/device/NotificationCenter.h"
#include "engine/device/Permission.h"
#include "engine/input/InputInjector.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/consent/flow/MavoConsentFlow.h"
#include "framework/core/rating/MavoRating.h"
#include "framework/core/storage/MavoProperty.h"
#include "framework/core/storage/PropertyKeys.h"
#include "game/progression/views/RateView.h"
#include "game/progression/views/SettingView.h"
#include "platform/consent/ConsentLibrary.h"
#include "platform/playservices/ReviewLibrary.h"
#include "platform/webview/WebViewObject.h"
#include "uikit/Rating/UIRatingStars.h"
#include "uikit/Rating/UIRatingView.h"
#include "uikit/Settings/UISettingsVersion.h"

#include "game/tests/GameRunFixture.h"

using namespace engine;

namespace {

// Starts the game in the fixture, brings up one platform screen per test, answers it with a tap
// and then checks what the platform or the framework kept of the answer. Steps are joined by
// polling: a result of 0 or more from Until means its condition came true, so each ASSERT_GE on it
// is both a wait and a check. Device country and API level are set before the start, so that the
// start already meets them.
class PlatformScreensRoadTest : public game::testing::GameRunTest {
 protected:
  // A real tap on the middle of an object, as the player's finger would land.
  static void TapOn(GameObject* object) {
    // A fatal assertion returns from this helper only, so after a null object the calling test
    // goes on without a tap and fails again at its next wait.
    ASSERT_NE(object, nullptr);
    auto corners = RectTransform::Of(object)->GetWorldCorners();
    // Corners 0 and 2 are diagonal, so their mean is the middle: (100, 200) and (300, 260) give a
    // tap at (200, 230).
    InputInjector::Tap({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
  }
};

TEST_F(PlatformScreensRoadTest, AFirstStartInGermanyAsksForConsentAndTheAnswerEndsTheForm) {
  DeviceInfo::Instance().SetCountry("DE");
  StartGame();
  ASSERT_GE(Until([] { return FindObject(platform::consent::ConsentLibrary::kFormName) != nullptr; }), 0);
  TapOn(FindObject(platform::consent::ConsentLibrary::kFormName)->Find("Card/Consent"));
  ASSERT_GE(Until([] { return !platform::consent::ConsentLibrary::FormShowing(); }, 10), 0);
  using mavo::sdk::framework::storage::MavoProperty;
  using mavo::sdk::framework::storage::PropertyKeys;
  // The default 0 stands for no time stored. The form can be gone before the time is written,
  // hence a second wait instead of a plain check.
  ASSERT_GE(Until([] { return MavoProperty::GetLong(PropertyKeys::LatestShownConsentTime(), 0) != 0; }, 30), 0)
      << "the answered request is recorded as shown";
  auto purposes = mavo::sdk::framework::MavoConsentFlow::Instance().GetPurposeConsents();
  // One 0 among the ten characters would mean that the Consent button left something ungranted.
  EXPECT_EQ(purposes.Result(), "1111111111");
}

TEST_F(PlatformScreensRoadTest, ApiLevel33PromptsOnceForTheGameAndTheFrameworkAndAllowGrantsBoth) {
  DeviceInfo::Instance().SetAndroidSdk(33);
  StartGame();
  ASSERT_GE(Until([] { return FindObject(Permission::kPromptName) != nullptr; }), 0);
  // Let the framework's own request reach the same prompt.
  ASSERT_GE(Until([] { return Permission::Requested().size() == 2; }), 0);
  // Both requests hang on this one prompt, so a single tap has to settle them; a second prompt
  // would still be showing at the check below.
  TapOn(FindObject(Permission::kPromptName)->Find("Card/Allow"));
  ASSERT_GE(Until([] { return NotificationCenter::Channels().size() == 4; }, 30), 0) << "channels once granted";
  EXPECT_FALSE(Permission::PromptShowing());
  EXPECT_TRUE(Permission::HasUserAuthorizedPermission(Permission::kPostNotifications));
}

TEST_F(PlatformScreensRoadTest, ThePrivacyRowOpensThePackagedPolicyInTheWebView) {
  StartReturning();
  game::SettingView* settings = nullptr;
  Views()->ShowView<game::SettingView>();
  // The condition also assigns settings for the lines below, and tests it before reading the
  // footer, because the view may not exist yet on the first polls.
  ASSERT_GE(Until([&] { return (settings = Views()->GetView<game::SettingView>()) && settings->_settingVersionOutside; }), 0);
  engine.Step(1.0f / 60);
  mavo::ui::UISettingsVersion* footer = settings->_settingVersionOutside;
  // The view holds two footers; the inside one is pressed when the outside one is inactive.
  if (!footer->GetGameObject()->ActiveInHierarchy()) footer = settings->_settingVersionInside;
  footer->_btnPrivacy.Get()->onClick.Invoke();  // the kit's link, as its tests press it
  platform::webview::WebViewObject* view = nullptr;
  // The object is looked up afresh at each poll, so view is null until the page's object exists
  // and is not left over from an earlier poll.
  ASSERT_GE(Until([&] {
              GameObject* object = FindObject("mavo_webview");
              view = object ? object->GetComponent<platform::webview::WebViewObject>() : nullptr;
              return view && view->IsShowing();
            }, 60), 0);
  EXPECT_EQ(view->Title(), "Privacy Policy");
  EXPECT_NE(view->PageText().find("What we collect"), std::string::npos);
  TapOn(FindObject("mavo_webview")->Find("Frame/Toolbar/Done"));
  // Done has to take the object itself away, not just end IsShowing.
  ASSERT_GE(Until([] { return FindObject("mavo_webview") == nullptr; }, 10), 0);
}

TEST_F(PlatformScreensRoadTest, FiveStarsOnTheRateScreenOpenTheStoresReviewSheet) {
  StartReturning();
  Views()->ShowView<game::RateView>();
  game::RateView* rate = nullptr;
  ASSERT_GE(Until([&] {
              rate = Views()->GetView<game::RateView>();
              return rate && rate->ratingController() && rate->ratingController()->View();
            }), 0);
  engine.Step(1.0f / 60);
  // The star is matched by its Id, not its place in the list. If no item has Id 5 nothing is
  // pressed, and the wait for the sheet runs out.
  for (mavo::ui::UIRatingStarItem* star : rate->ratingController()->View()->uiStars1.Get()->Stars())
    if (star->Id == 5) star->_btnTrigger->onClick.Invoke();
  ASSERT_GE(Until([] { return platform::playservices::ReviewLibrary::SheetShowing(); }, 60), 0);
  GameObject* sheet = FindObject(platform::playservices::ReviewLibrary::kSheetName);
  // Four stars here against five on the rate screen: the final check for 4 can then only pass on
  // the sheet's own choice.
  TapOn(sheet->Find("Card/Stars/Star4"));
  engine.Step(1.0f / 60);
  TapOn(sheet->Find("Card/Submit"));
  ASSERT_GE(Until([] { return !mavo::sdk::framework::MavoRating::Instance().IsOnRating(); }, 30), 0);
  EXPECT_FALSE(platform::playservices::ReviewLibrary::SheetShowing());
  EXPECT_EQ(platform::playservices::ReviewLibrary::LastSubmittedStars(), 4);
}

}  // namespace
