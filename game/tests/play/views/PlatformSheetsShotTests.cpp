// [PlatformSheetsShot] the screens the phone draws over the game (the store's review sheet and the
// notification prompt) at two screen shapes in a left-to-right, a right-to-left and a CJK
// language: every text is translated and shows whole on the screen. SPOTDIFF_WIN_SHOTS=<folder>
// also writes the frames out as PNG files.
#include <gtest/gtest.h>

#include <string>

#include "engine/device/DeviceInfo.h"
#include "engine/device/Permission.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/core/rating/MavoRating.h"
#include "game/foundation/ILTranslate.h"
#include "game/tests/play/views/ScreenShotFixture.h"
#include "platform/playservices/ReviewLibrary.h"

namespace game {
namespace {

using platform::playservices::ReviewLibrary;

class PlatformSheetsShotTest : public testing::ScreenShotTest {
 protected:
  // Every text of the sheet shows whole; a translated one differs from its English text.
  void ExpectTexts(const char* sheetName, const char* englishTitle, const char* titlePath) {
    engine::GameObject* sheet = engine::FindObject(sheetName);
    ASSERT_NE(sheet, nullptr) << sheetName;
    for (engine::Text* text : sheet->GetComponentsInChildren<engine::Text>())
      ExpectShown(text, std::string(sheetName) + "/" + text->GetGameObject()->Name());
    engine::GameObject* title = sheet->Find(titlePath);
    ASSERT_NE(title, nullptr);
    if (std::get<1>(GetParam()) != ILLanguage::English)
      EXPECT_NE(title->GetComponent<engine::Text>()->text, englishTitle) << "not translated";
  }
};

TEST_P(PlatformSheetsShotTest, TheReviewSheetAndTheNotificationPromptFitTranslated) {
  mavo::sdk::framework::MavoRating::ShowRating();
  ASSERT_TRUE(FramesUntil([] { return ReviewLibrary::SheetShowing(); }));
  Step();
  Shot("review-sheet");
  ExpectTexts(ReviewLibrary::kSheetName, "Enjoying the game?", "Card/Title");
  ReviewLibrary::NotNow();
  ASSERT_TRUE(FramesUntil([] { return !ReviewLibrary::SheetShowing(); }));

  engine::DeviceInfo::Instance().SetAndroidSdk(33);
  engine::Permission::RequestUserPermission(engine::Permission::kPostNotifications);
  ASSERT_TRUE(FramesUntil([] { return engine::Permission::PromptShowing(); }));
  Step();
  Shot("notification-prompt");
  ExpectTexts(engine::Permission::kPromptName, "Allow this app to send you notifications?", "Card/Message");
}

INSTANTIATE_TEST_SUITE_P(ShapesAndLanguages, PlatformSheetsShotTest, testing::ShapesAndLanguages(),
                         testing::ScreenShotTest::ParamName);

}  // namespace
}  // namespace game
