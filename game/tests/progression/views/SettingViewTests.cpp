// [SettingView] the settings screen on the kit page: the switches and their stores, the
// developer-mode taps (developer builds only), restore progress and the relabel on a language change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/Haptics.h"
#include "engine/device/Application.h"
#include "engine/device/DeviceInfo.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAnchor.h"
#include "engine/core/Log.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/foundation/DebugToolsGate.h"
#include "game/foundation/ILConsts.h"
#include "game/foundation/ILLanguage.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/SoundMgr.h"
#include "game/foundation/ViewWidgets.h"
#include "game/integration/UISettingEditorItem.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/SetNameView.h"
#include "game/progression/views/SettingView.h"
#include "game/progression/views/LinkView.h"
#include "game/progression/views/TipView.h"
#include "game/startup/AreaWiring.h"
#include "game/tests/GameScreensFixture.h"
#include "uikit/Settings/UISettingsItem.h"
#include "uikit/Settings/UISettingsSpliter.h"
#include "uikit/Settings/UISettingsToggle.h"

namespace game {
namespace {

using mavo::sdk::framework::LegacySDKProxy;

// Fixture for the settings screen, with the game's areas wired and a sound manager of its own,
// whose mute state the switch test reads.
class SettingViewTest : public testing::GameScreensTest {
 protected:
  void SetUp() override {
    GameScreensTest::SetUp();
    UserInfoManager::Instance().InitLocalUserData();
    AreaWiring::Install();
    engine::GameObject* object = engine::GameObject::Create("SoundMgr");
    sound = object->AddComponent<SoundMgr>();
  }
  // Developer mode is a static flag that one test turns on. It is turned off here, which also
  // covers a test that stops early at an assertion.
  void TearDown() override {
    LegacySDKProxy::SetIsDebug(false);
    GameScreensTest::TearDown();
  }
  // Waits for the translate row as well as for the view, because the view can show before its rows
  // are built.
  SettingView* Open() {
    views->ShowView<SettingView>();
    // The page is built once the game's registries have loaded their assets.
    FramesUntil([&] { return views->IsViewShow<SettingView>() && views->GetView<SettingView>()->_translateItem; });
    return views->GetView<SettingView>();
  }
  // Gives the tip's current text, or an empty string if there is no tip, it is not showing or it
  // has no title. It looks the tip up anew at each call, so it can be polled from `FramesUntil`.
  std::string TipText() {
    TipView* tip = views->GetView<TipView>();
    if (!tip || !views->IsViewShow<TipView>()) return "";
    engine::Text* text = ViewWidgets::FindText(tip, "Panel/Title");
    return text ? text->text : "";
  }
  // Sends the version-click event straight to the view and lets `gap` seconds pass after each tap,
  // including the last. At the default 0.1 s eleven taps take 1.1 s, so the 0.5 s limit must apply
  // to the pause between taps and not to the whole run.
  void Tap(SettingView* view, int times, float gap = 0.1f) {
    for (int i = 0; i < times; ++i) {
      view->OnSettingEvents("clk_version");
      engine.Step(gap);
    }
  }
  SoundMgr* sound = nullptr;
};

// The switches say "on" while the stores say "mute" or "disable", so each value is the opposite of
// its switch.
TEST_F(SettingViewTest, TheSwitchesStoreTheirSettingAtOnceAndGiveALightHaptic) {
  SettingView* view = Open();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->_soundToggle && view->_musicToggle && view->_vibrationToggle);
  EXPECT_TRUE(view->_soundToggle->Value());

  view->_soundToggle->OnClickToggle(false);
  EXPECT_TRUE(sound->IsSoundMute());
  // Reading with a default of 0 means that a key that was never written fails here; the store must
  // hold 1 right after the click.
  EXPECT_EQ(engine::Preferences::Instance().GetInt(SoundMgr::KEY_SOUND_MUTE, 0), 1);
  view->_musicToggle->OnClickToggle(false);
  EXPECT_TRUE(sound->IsMusicMute());
  view->_soundToggle->OnClickToggle(true);
  EXPECT_FALSE(sound->IsSoundMute());
  // One haptic for each of the three clicks above, whether it turned something on or off.
  EXPECT_EQ(engine::Haptics::Delivered().size(), 3u);

  // Vibration off gives no haptic (the setting itself suppresses it); on gives one.
  const std::size_t before = engine::Haptics::Delivered().size();
  // The new setting is in force before the haptic is asked for. That is why turning vibration off
  // stays still, while turning it on is already felt.
  view->_vibrationToggle->OnClickToggle(false);
  EXPECT_TRUE(UserInfoManager::Instance().LocalUserData().IsDisableVibration());
  EXPECT_EQ(engine::Haptics::Delivered().size(), before);
  view->_vibrationToggle->OnClickToggle(true);
  EXPECT_FALSE(UserInfoManager::Instance().LocalUserData().IsDisableVibration());
  ASSERT_EQ(engine::Haptics::Delivered().size(), before + 1);
  EXPECT_EQ(engine::Haptics::Delivered().back(), engine::HapticType::LightImpact);
}

// Walks one open page through release, then developer mode, then the counting rules, and ends with
// the mode switched off again.
TEST_F(SettingViewTest, ElevenQuickTapsFlipDeveloperModeOnlyInADeveloperBuild) {
  LocalUserInfo& local = UserInfoManager::Instance().LocalUserData();
  SettingView* view = Open();
  ASSERT_NE(view, nullptr);

  // Release: the taps and a stored switch are both ignored.
  Tap(view, 11);
  EXPECT_FALSE(local.IsCheatModule());
  EXPECT_EQ(TipText(), "");
  // The stored switch is written directly, to show that the gate looks at the build before it
  // looks at the store.
  engine::Preferences::Instance().SetInt("Cheat_IsOpenCheat", 1);
  EXPECT_FALSE(DebugToolsGate::IsOpenCheat());

  LegacySDKProxy::SetIsDebug(true);
  // Nothing was stored between the two checks; only the debug flag changed, so the same stored 1
  // now counts.
  EXPECT_TRUE(DebugToolsGate::IsOpenCheat());
  // Cleared so that the flips below can come only from taps.
  engine::Preferences::Instance().SetInt("Cheat_IsOpenCheat", 0);
  // A second without taps separates the release taps from the runs that follow.
  engine.Step(1);
  Tap(view, 10);
  EXPECT_FALSE(local.IsCheatModule()) << "ten taps do nothing";
  // Ten taps and one more would make eleven, but the pause lies between them, so the last one
  // counts as the first of a new run.
  engine.Step(0.6f);
  Tap(view, 1);
  EXPECT_FALSE(local.IsCheatModule()) << "a pause over 0.5 s starts the count again";
  // Another pause, so that the lone tap above is not counted into the next run and the eleven taps
  // stand by themselves.
  engine.Step(0.6f);
  Tap(view, 11);
  EXPECT_TRUE(local.IsCheatModule());
  ASSERT_TRUE(FramesUntil([&] { return TipText() == "CheatModule is open"; }));
  engine.Step(0.6f);
  // The same gesture turns the mode off again: eleven taps toggle it, they do not just set it.
  Tap(view, 11);
  EXPECT_FALSE(local.IsCheatModule());
  // Polled, because the tip has to change from the earlier "open" text to this one, which can take
  // some frames.
  EXPECT_TRUE(FramesUntil([&] { return TipText() == "CheatModule is close"; }));
}

TEST_F(SettingViewTest, RestoreOfflineShowsTheNoInternetTip) {
  // Connectivity is set before the page opens, so it is already offline when the row is clicked.
  engine::DeviceInfo::Instance().SetInternetReachability(engine::NetworkReachability::NotReachable);
  SettingView* view = Open();
  ASSERT_NE(view, nullptr);
  // The row's click handler is called directly on the next line, so the test first makes sure that
  // it is set.
  ASSERT_TRUE(view->_restoreProgressItem && view->_restoreProgressItem->OnClickItem);
  view->_restoreProgressItem->OnClickItem();
  EXPECT_TRUE(FramesUntil([&] { return TipText() == ILTranslate::Translate(ILConsts::TipNoInternet); }));
}

// Contact us and help translate open the desktop's mail program or browser; where there is none
// a dialog shows where to go, and copies the address, instead of nothing happening.
TEST_F(SettingViewTest, ContactAndTranslateOpenTheirLinkOrSayWhereToGo) {
  SettingView* view = Open();
  ASSERT_NE(view, nullptr);
  // `event` is what the page sends, `scheme` is how the launched URL must begin, and `shown` is
  // what the dialog displays. For mail, `shown` is the bare address without `mailto:`.
  struct Row {
    const char* event;
    std::string scheme;
    std::string shown;
  };
  for (const Row& row : {Row{"clk_contact_us", "mailto:", LegacySDKProxy::SupportEmail()},
                         Row{"clk_volunteer", "https://", SettingView::kVolunteerUrl}}) {
    SCOPED_TRACE(row.event);
    // The successful launch comes first in each pair, as it must leave no dialog behind; the
    // failing one then opens and closes its own.
    for (bool opens : {true, false}) {
      std::vector<std::string> launched;
      engine::Application::SetLaunchEnabled(true);
      // The launcher stands in for the desktop: it notes the URL, and its return value says
      // whether a program took it. It holds references to locals of this loop pass, so it is
      // removed right after the event.
      engine::Application::SetLauncher([&](const std::string& url) {
        launched.push_back(url);
        return opens;
      });
      view->OnSettingEvents(row.event);
      engine::Application::SetLauncher({});
      // Launching is allowed only around the one event, so nothing later in the test can reach a
      // real mail program or browser.
      engine::Application::SetLaunchEnabled(false);
      // One attempt is made whether it succeeds or not; a failed launch is not repeated.
      ASSERT_EQ(launched.size(), 1u);
      EXPECT_EQ(launched[0].rfind(row.scheme, 0), 0u) << launched[0];
      // The result is left unchecked because both outcomes are valid. When the launch succeeded,
      // all ten frames pass and give a wrong dialog time to appear.
      FramesUntil([&] { return views->IsViewShow<LinkView>(); }, 10);
      if (opens) {
        EXPECT_FALSE(views->IsViewShow<LinkView>());
      } else {
        ASSERT_TRUE(views->IsViewShow<LinkView>());
        LinkView* dialog = views->GetView<LinkView>();
        EXPECT_EQ(dialog->Address(), row.shown);
        EXPECT_EQ(dialog->TxtAddress->text, row.shown);
        dialog->BtnCopy->onClick.Invoke();
        // The clipboard must hold the same text that the dialog displays, and the copy button's
        // label changes to the copied term.
        EXPECT_EQ(engine::Application::ClipboardText(), row.shown);
        EXPECT_EQ(dialog->TxtCopy->text, ILTranslate::Translate(LinkView::kCopiedTerm));
        // The condition is never true, so this simply runs 30 frames and lets the dialog finish
        // opening before it is closed.
        FramesUntil([] { return false; }, 30);  // opened
        dialog->BtnClose->onClick.Invoke();
        // The next pass expects no dialog after a successful launch, so this one has to be gone
        // first.
        EXPECT_TRUE(FramesUntil([&] { return !views->IsViewShow<LinkView>(); }, 30));
      }
    }
  }
}

TEST_F(SettingViewTest, TheNameRowIsTheGamesOwnRowAndThePageFindsEveryKeyInTheGamesAssets) {
  // Capturing starts before the page opens, because missing keys would be logged while the page
  // and its rows are being built.
  engine::LogCapture log;
  SettingView* view = Open();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(log.Contains("not find")) << "the data assets hold every key the page and the kit ask for";
  UISettingEditorItem* row = view->_settingEditorItem;
  ASSERT_TRUE(row && row->_txtName);
  EXPECT_EQ(row->_txtDesc->text, ILTranslate::Translate("setting_username"));
  EXPECT_EQ(row->_txtName->text, UserInfoManager::Instance().Data().Name());
  // A click on the row leads to the name editor, which opens as a view of its own.
  row->_btnItem->onClick.Invoke();
  EXPECT_TRUE(FramesUntil([&] { return views->IsViewShow<SetNameView>(); }));

  // The row is still alive under the name editor, and it must follow the language change without
  // being opened again.
  ILTranslate::ChangeLanguage(ILLanguage::Arabic);
  EXPECT_EQ(row->_txtDesc->text, ILTranslate::Translate("setting_username"));
  EXPECT_TRUE(row->IsRTLLayout());
  // In the right-to-left layout the name is aligned to the left, the side opposite the row's
  // description.
  EXPECT_EQ(row->_txtName->alignment, engine::TextAnchor::MiddleLeft);
  EXPECT_FALSE(row->_txtName->visualOrder) << "the name is typed, not a translation in display order";
  ILTranslate::ChangeLanguage(ILLanguage::English);
}

// Changes the language while the page is open and compares which rows take a new text and which
// take only the new layout.
TEST_F(SettingViewTest, ALanguageChangeRelabelsTheRowsButNotTheTranslateRow) {
  SettingView* view = Open();
  ASSERT_NE(view, nullptr);
  // All four rows are asserted first, since the loop below writes through each pointer without a
  // check.
  ASSERT_TRUE(view->_soundToggle && view->_preferenceSpliter && view->_translateItem && view->_contactUsItem);
  // Stale texts show which rows read their text again.
  for (mavo::ui::UISettingItemBase* row : {static_cast<mavo::ui::UISettingItemBase*>(view->_soundToggle),
                                          static_cast<mavo::ui::UISettingItemBase*>(view->_contactUsItem),
                                          static_cast<mavo::ui::UISettingItemBase*>(view->_preferenceSpliter),
                                          static_cast<mavo::ui::UISettingItemBase*>(view->_translateItem)}) {
    row->SetTxtDesc("stale");
  }
  ILTranslate::ChangeLanguage(ILLanguage::Arabic);
  EXPECT_EQ(view->_soundToggle->_txtDesc->text, ILTranslate::Translate("audio"));
  EXPECT_EQ(view->_contactUsItem->_txtDesc->text, ILTranslate::Translate("contact_us"));
  EXPECT_EQ(view->_preferenceSpliter->_txtDesc->text, ILTranslate::Translate("preference"));
  EXPECT_TRUE(view->_soundToggle->IsRTLLayout());
  // Layout and text are separate here: the translate row is mirrored like the others, yet keeps
  // the text it had.
  EXPECT_TRUE(view->_translateItem->IsRTLLayout());
  EXPECT_EQ(view->_translateItem->_txtDesc->text, "stale");
  // Arabic texts arrive in display order; a widget reordering them again shows them backwards.
  for (mavo::ui::UISettingItemBase* row : {static_cast<mavo::ui::UISettingItemBase*>(view->_soundToggle),
                                          static_cast<mavo::ui::UISettingItemBase*>(view->_preferenceSpliter)})
    EXPECT_TRUE(row->_txtDesc->visualOrder);
  ILTranslate::ChangeLanguage(ILLanguage::English);
  // Back in English the flag must be cleared again, or left-to-right text would still be treated
  // as prepared for display.
  EXPECT_FALSE(view->_soundToggle->_txtDesc->visualOrder);
}

}  // namespace
}  // namespace game
