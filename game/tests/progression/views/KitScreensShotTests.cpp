// [KitScreensShot] the settings page and the rate dialog, built by the dialog kit from the game's data
// assets, drawn offscreen at two phone shapes in a left-to-right, a right-to-left and a CJK language:
// every text in view is translated and shows whole, the rows sit on their cards.
// SPOTDIFF_WIN_SHOTS=<folder> also writes the frames out as PNG files.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Text.h"
#include "game/foundation/ILTranslate.h"
#include "game/integration/UISettingEditorItem.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/RateView.h"
#include "game/progression/views/SettingView.h"
#include "game/tests/play/views/ScreenShotFixture.h"
#include "uikit/Rating/UIRatingView.h"
#include "uikit/Settings/UISettingsItem.h"
#include "uikit/Settings/UISettingsSpliter.h"
#include "uikit/Settings/UISettingsToggle.h"

namespace game {
namespace {

constexpr engine::Color kCard = engine::Color::FromRgba8(0xF7, 0xFB, 0xFF);

class KitScreensShotTest : public testing::ScreenShotTest {};

TEST_P(KitScreensShotTest, TheSettingsPageShowsItsTranslatedRowsWhole) {
  views->ShowView<SettingView>();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<SettingView>() && views->GetView<SettingView>()->_translateItem; }));
  Seconds(0.5f);
  Shot("settings");
  SettingView* view = views->GetView<SettingView>();
  ASSERT_TRUE(view->_settingEditorItem);
  ExpectShown(view->_settingEditorItem->_txtDesc.Get(), "the name row's label");
  ExpectShown(view->_settingEditorItem->_txtName.Get(), "the player's name");
  EXPECT_EQ(view->_settingEditorItem->_txtDesc->text, ILTranslate::Translate("setting_username"));
  EXPECT_GT(ShareNear(view->_settingEditorItem->GetGameObject(), kCard), 0.5f) << "the name row's card";
  struct Row {
    mavo::ui::UISettingItemBase* row;
    const char* term;
  } rows[] = {{view->_soundToggle, "audio"},         {view->_musicToggle, "music"},
              {view->_vibrationToggle, "vibration"}, {view->_restoreProgressItem, "restore_progress"},
              {view->_contactUsItem, "contact_us"}};
  for (const Row& r : rows) {
    ASSERT_TRUE(r.row) << r.term;
    ExpectShown(r.row->_txtDesc.Get(), r.term);
    EXPECT_EQ(r.row->_txtDesc->text, ILTranslate::Translate(r.term));
  }
  // The section headers' boxes run past the page's edge by the kit's design; their texts are read.
  for (const Row& r : {Row{view->_preferenceSpliter, "preference"}, Row{view->_informationSpliter, "information"}}) {
    ASSERT_TRUE(r.row) << r.term;
    EXPECT_EQ(r.row->_txtDesc->text, ILTranslate::Translate(r.term));
  }
  EXPECT_GT(ShareNear(view->_soundToggle->GetGameObject(), kCard), 0.5f) << "a switch row's card";
}

TEST_P(KitScreensShotTest, TheRateDialogShowsItsTranslatedTextsWhole) {
  views->ShowView<RateView>();
  auto popup = [&]() -> mavo::ui::UIRatingView* {
    RateView* view = views->IsViewShow<RateView>() ? views->GetView<RateView>() : nullptr;
    return view && view->ratingController() ? view->ratingController()->View() : nullptr;
  };
  ASSERT_TRUE(FramesUntil([&] { return popup() != nullptr; }));
  Seconds(0.8f);
  Shot("rate");
  mavo::ui::UIRatingView* dialog = popup();
  int shown = 0;
  for (engine::Text* text : dialog->GetGameObject()->GetComponentsInChildren<engine::Text>()) {
    if (!text->GetGameObject()->ActiveInHierarchy() || text->text.empty()) continue;
    ExpectShown(text, text->GetGameObject()->Name());
    ++shown;
  }
  EXPECT_GE(shown, 1);
  EXPECT_EQ(dialog->submitBtnTxt->text, ILTranslate::Translate("rate_submit"));
}

INSTANTIATE_TEST_SUITE_P(ShapesAndLanguages, KitScreensShotTest, testing::ShapesAndLanguages(),
                         testing::ScreenShotTest::ParamName);

}  // namespace
}  // namespace game
