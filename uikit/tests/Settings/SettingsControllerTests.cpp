// [SettingsPage] the chained page built from the kit's own templates: what the host hears, what
// the record keeps, which footer shows, the right-to-left pass and the panel pieces per screen.
#include <gtest/gtest.h>

#include "engine/media/Texture.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Canvas.h"
#include "uikit/Root/MavoUIRoot.h"
#include "uikit/Settings/MavoSettingsController.h"
#include "uikit/Util/MavoUIKitDefine.h"
#include "uikit/Util/SpriteAtlas.h"
#include "uikit/tests/KitFixture.h"

namespace mavo::ui {
namespace {

using D = MavoUIKitDefine;

// Drives the settings controller as a host would and listens through its callback. Init or Show
// builds the page under a container, the chained calls add rows, RegisterEvent connects page
// events and Complete reports "ready"; Show goes through all of it in one call. A built-in toggle
// changes the model first, whose listener lays the page out again, and then the host hears, while
// the Custom pieces report straight to the host. Events gather in heard, so tests can check both
// what arrived and in which order.
class SettingsPageTest : public testing::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    container = engine::GameObject::Create("Screen");
    canvas = container->AddComponent<engine::Canvas>();
    container->AddComponent<engine::CanvasScaler>()->referenceResolution = {1080, 2340};
    UIUtils::SetDesignResolution();
    UIUtils::SetFixedResolution(nullptr);
  }
  MavoSettingsController::Callback Record() {
    // The callback holds this fixture, which outlives the controllers, as those are locals of the
    // test bodies.
    return [this](const std::string& event) { heard.push_back(event); };
  }
  std::string Stored() { return engine::Preferences::Instance().GetString(UISettingsModel::kPreferenceKey); }

  engine::GameObject* container = nullptr;
  engine::Canvas* canvas = nullptr;
  std::vector<std::string> heard;
};

TEST_F(SettingsPageTest, BuiltInPageIsCompleteAndReportsReady) {
  MavoSettingsController controller;
  controller.Show(container, canvas, nullptr, Record());
  UISettingsView* view = controller.view();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetGameObject()->Name(), "mavo_settings");
  EXPECT_EQ(heard, std::vector<std::string>{"ready"});
  ASSERT_TRUE(view->settingsTitle);
  EXPECT_EQ(view->settingsTitle->_txtTitle->text, "Settings");
  ASSERT_TRUE(view->toggleSounds && view->toggleVibration && view->itemContactUs);
  EXPECT_EQ(view->toggleSounds->_txtDesc->text, "Sound Effect");
  EXPECT_EQ(view->itemContactUs->_txtDesc->text, "Contact Us");
  EXPECT_EQ(view->spliterPreference->_txtDesc->text, "PREFERENCE");
  ASSERT_TRUE(view->versionOutside && view->versionInside);
  EXPECT_EQ(view->versionOutside->_txtPrivacy->text, "Privacy Policy");
  EXPECT_NE(view->background->sprite, nullptr);
  // A short page: the outside footer is pinned and only its links report.
  EXPECT_TRUE(view->versionOutside->Active());
  EXPECT_FALSE(view->versionInside->Active());
  // The terms buttons of both footers are invoked, but the hidden inside one stays silent: "ready"
  // and "clk_terms" make up the two events counted below.
  view->versionOutside->_btnTerms->onClick.Invoke();
  view->versionInside->_btnTerms->onClick.Invoke();
  EXPECT_EQ(heard.back(), "clk_terms");
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(SettingsPageTest, BackWithAutoDestroyDisposesAndSavesBeforeTheHostHears) {
  MavoSettingsController controller;
  // The checks sit inside the callback because order matters: once the click has returned, nothing
  // would tell whether the page went before the host heard.
  controller.Init(container, canvas, nullptr, [&](const std::string& event) {
    heard.push_back(event);
    if (event == "clk_back") {
      EXPECT_EQ(controller.view(), nullptr) << "the page is gone before the host hears";
      EXPECT_NE(Stored().find(R"("musicEnabled":true)"), std::string::npos) << "written with force";
    }
  });
  controller.MavoAddUITitleSetting().RegisterEvent().Complete();
  // Changes the record, so that there is a value whose saving can be seen in the stored string.
  controller.SendEvent("music_on");
  UISettingsTitle* title = controller.view()->settingsTitle.Get();
  // Taken before the click, since view() gives nullptr afterwards.
  engine::GameObject* page = controller.view()->GetGameObject();
  title->_btnBack->onClick.Invoke();
  EXPECT_EQ(heard, (std::vector<std::string>{"ready", "music_on", "clk_back"}));
  Frames(1);
  // Either sign of destruction will do: the container is empty or the page object is marked
  // destroyed.
  EXPECT_TRUE(container->ChildCount() == 0 || page->IsDestroyed());
}

TEST_F(SettingsPageTest, HostTitleReportsBackDirectlyAndKeepsThePage) {
  MavoSettingsController controller;
  controller.Init(container, canvas, nullptr, Record());
  // The host's title is wired on its own: neither RegisterEvent nor Complete is called here, so
  // back is the sole event and no "ready" comes before it.
  UISettingsTitle* title = controller.CustomAddUITitleSetting(D::UI_SETTING_VIEW_TITLE_PREFAB_PATH_NAME,
                                                              D::UI_SETTING_CONTENT_SETTINGS,
                                                              D::UI_SETTING_SPRITE_NAME_ARROW_BACK,
                                                              D::UI_SETTING_SPRITE_NAME_TITLE_BG);
  ASSERT_NE(title, nullptr);
  title->_btnBack->onClick.Invoke();
  EXPECT_EQ(heard, std::vector<std::string>{"clk_back"});
  EXPECT_NE(controller.view(), nullptr);
}

TEST_F(SettingsPageTest, BuiltInToggleChangesTheRecordAndRelaysOutBeforeTheHostHears) {
  MavoSettingsSpec setup;
  setup.soundEnabled = true;
  MavoSettingsController controller;
  // Starts at a value no layout count can have, so a callback that did not run cannot pass for a
  // count of 0.
  int layoutsWhenHeard = -1;
  int layouts = 0;
  controller.Init(container, canvas, &setup, [&](const std::string& event) {
    heard.push_back(event);
    layoutsWhenHeard = layouts;
  });
  controller.MavoAddUIToggleSoundEffect().RegisterEvent().Complete();
  UISettingsToggle* sound = controller.view()->toggleSounds.Get();
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(sound->Value()) << "starts at the setup's value";
  // Keeps the listener the controller installed and calls it from the counting one, so the page is
  // still laid out while the passes are counted.
  auto relayout = controller.model()->OnValueChanged;
  controller.model()->OnValueChanged = [&](UISettingsModel& m) {
    ++layouts;
    relayout(m);
  };
  // The toggle starts on from the setup, so one click turns it off.
  sound->OnClickItemEvent();
  EXPECT_FALSE(controller.model()->SoundEnabled());
  EXPECT_EQ(heard.back(), "sound_off");
  // The count was copied inside the host's callback; 1 means the model's listener had already run
  // by then.
  EXPECT_EQ(layoutsWhenHeard, 1);

  // A host toggle reports directly; the record stays.
  UISettingsToggle* custom = controller.CustomAddUIToggleSoundEffect(
      D::UI_SETTING_VIEW_TOGGLE_PREFAB_PATH_NAME, D::UI_SETTING_SPRITE_NAME_SOUNDS, D::UI_SETTING_CONTENT_SOUND_EFFECT,
      D::UI_SETTING_SPRITE_NAME_SWITCH_ON, D::UI_SETTING_SPRITE_NAME_SWITCH_OFF, D::UI_SETTING_SPRITE_NAME_PANEL_BG_WHITE);
  ASSERT_NE(custom, nullptr);
  custom->OnClickItemEvent();
  EXPECT_EQ(heard.back(), "sound_off");
  // Still 1: the host's own toggle did not touch the model, so no layout pass followed.
  EXPECT_EQ(layouts, 1);

  // This call hands the event to the host, while SendEvent below also carries a known event into
  // the record.
  controller.SendCustomUIEvent("clk_contact_us");
  EXPECT_EQ(heard.back(), "clk_contact_us");
  controller.SendEvent("music_on");
  EXPECT_TRUE(controller.model()->MusicEnabled());
  EXPECT_EQ(heard.back(), "music_on");
}

TEST_F(SettingsPageTest, VibrationToggleWorksWithoutASoundToggle) {
  MavoSettingsController controller;
  // No sound row is added, and the vibration row must not depend on one. RegisterEvent is left out
  // as well: the toggle reports without it.
  controller.Init(container, canvas, nullptr, Record()).MavoAddUIToggleVibration().Complete();
  controller.view()->toggleVibration->OnClickItemEvent();
  EXPECT_TRUE(controller.model()->VibrationEnabled());
  EXPECT_EQ(heard.back(), "vibrate_on");
}

TEST_F(SettingsPageTest, LongPageScrollsAndOnlyTheInsideFooterReports) {
  MavoSettingsController controller;
  controller.Init(container, canvas, nullptr, Record());
  // Fourteen rows are more than the page can show at once, which turns scrolling on and makes
  // versionInside the active footer.
  for (int i = 0; i < 14; ++i) controller.MavoAddUIToggleMusic();
  controller.MavoAddUIVersion().RegisterEvent().Complete();
  UISettingsView* view = controller.view();
  EXPECT_FALSE(view->versionOutside->Active());
  EXPECT_TRUE(view->versionInside->Active());
  EXPECT_TRUE(controller.scrollView()->scrollRect()->Enabled());
  // The hidden footer is clicked first, yet just one "clk_privacy" may reach the host.
  view->versionOutside->_btnPrivacy->onClick.Invoke();
  view->versionInside->_btnPrivacy->onClick.Invoke();
  EXPECT_EQ(heard, (std::vector<std::string>{"ready", "clk_privacy"}));
}

TEST_F(SettingsPageTest, WithoutRegisterEventFootersKeepTheirLookAndStaySilent) {
  MavoSettingsController controller;
  controller.Init(container, canvas, nullptr, Record()).MavoAddUIVersion().Complete();
  // Without RegisterEvent no footer has been hidden in favour of the other, and the click below
  // reaches no listener.
  EXPECT_TRUE(controller.view()->versionOutside->Active());
  EXPECT_TRUE(controller.view()->versionInside->Active());
  controller.view()->versionOutside->_btnPrivacy->onClick.Invoke();
  EXPECT_EQ(heard, std::vector<std::string>{"ready"});
}

TEST_F(SettingsPageTest, RightToLeftMirrorsEveryRowAndTheBackArrow) {
  MavoSettingsSpec setup;
  setup.isRTL = true;
  MavoSettingsController controller;
  controller.Init(container, canvas, &setup, Record()).MavoAddUITitleSetting().MavoAddUIToggleSoundEffect().Complete();
  UISettingsToggle* sound = controller.view()->toggleSounds.Get();
  // Mirrored by sign: an icon that sits at -450 in a left-to-right row moves to 450, as the checks
  // at the end confirm.
  EXPECT_EQ(sound->_iconTrans->anchoredPosition.x, 450);
  EXPECT_EQ(sound->_toggleTrans->anchoredPosition.x, -430);
  EXPECT_EQ(sound->_txtDesc->alignment, engine::TextAnchor::MiddleRight);
  engine::RectTransform* back = engine::RectTransform::Of(controller.view()->settingsTitle->_btnBack->GetGameObject());
  // The button is tied to the right edge and its offset of 80 changes sign; the scale of -1 turns
  // the arrow itself around.
  EXPECT_EQ(back->anchorMin.x, 1);
  EXPECT_EQ(back->anchoredPosition.x, -80);
  EXPECT_EQ(back->localScale.x, -1);
  // The record drives later passes: back to left to right.
  controller.model()->isRTL = false;
  // Setting isRTL, a plain field, moves nothing by itself. SetVersion brings on the next layout
  // pass, which reads the field again.
  controller.SetVersion("9.9.9");
  EXPECT_EQ(sound->_iconTrans->anchoredPosition.x, -450);
  EXPECT_EQ(back->anchoredPosition.x, 80);
}

TEST_F(SettingsPageTest, PanelPiecesFollowTheScreenClass) {
  struct Case {
    int width, height;
    const char* sound;
    const char* vibration;
    const char* contact;
  };
  // On a pad the sound and vibration rows take the top and bottom pieces of a panel, and the lone
  // contact row takes the simple one. On a phone all three use the same white piece.
  const Case cases[] = {
      {1536, 2048, "panel_bg_top", "panel_bg_bottom", "panel_bg_simple"},
      {1080, 2340, "white", "white", "white"},
  };
  for (const Case& c : cases) {
    SetScreen(c.width, c.height);
    MavoSettingsController controller;
    // A null callback is allowed: the page is built with no one to tell.
    controller.Show(container, canvas, nullptr, nullptr);
    UISettingsView* view = controller.view();
    ASSERT_NE(view, nullptr);
    auto atlas = SpriteAtlas::Load("mavo_ui/settings/atlas/mavo_ui_settings");
    // Compares textures, so the row's sprite need not be the same object as the one from the
    // atlas.
    EXPECT_EQ(view->toggleSounds->GetBackGroundImage()->sprite->GetTexture(), atlas->GetSprite(c.sound)->GetTexture());
    EXPECT_EQ(view->toggleVibration->GetBackGroundImage()->sprite->GetTexture(),
              atlas->GetSprite(c.vibration)->GetTexture());
    EXPECT_EQ(view->itemContactUs->GetBackGroundImage()->sprite->GetTexture(), atlas->GetSprite(c.contact)->GetTexture());
    // The cases share one container, so the page is removed before the next screen size.
    controller.Dispose();
  }
}

TEST_F(SettingsPageTest, MissingPageTemplateLogsAndBuildsNothing) {
  MavoSettingsSpec setup;
  // Names a page template that cannot be loaded. Init then logs, leaves the view null and puts
  // nothing in the container, so a host can tell by checking view().
  setup.rootPath = "NO_SUCH_PAGE";
  MavoSettingsController controller;
  engine::LogCapture log;
  controller.Init(container, canvas, &setup, Record());
  EXPECT_EQ(controller.view(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "load settings prefab fail!"));
  EXPECT_EQ(container->ChildCount(), 0);
}

TEST_F(SettingsPageTest, PanelStepsMoveRowsIntoThePanelWithGapsBetween) {
  MavoSettingsController controller;
  controller.Init(container, canvas, nullptr, Record());
  UISettingsGroup* group = controller.MavoAddUIPreferenceGroup();
  ASSERT_NE(group, nullptr);
  controller.MavoAddUISoundEffectToGroup(group).MavoAddUIMusicToGroup(group).Complete();
  engine::GameObject* items = group->ItemNode()->GetGameObject();
  // Two rows and one filler make three children: the gap goes in between the rows, and none comes
  // before the first or after the last.
  ASSERT_EQ(items->ChildCount(), 3);
  EXPECT_NE(items->GetChild(0)->GetComponent<UISettingsToggle>(), nullptr);
  EXPECT_NE(items->GetChild(1)->GetComponent<UISettingsGroupFiller>(), nullptr);
  EXPECT_NE(items->GetChild(2)->GetComponent<UISettingsToggle>(), nullptr);
  // The view points at the very row inside the panel, so later access through toggleMusic reaches
  // the row that was moved.
  EXPECT_EQ(controller.view()->toggleMusic.Get(), items->GetChild(2)->GetComponent<UISettingsToggle>());
}

TEST_F(SettingsPageTest, PageFitsTheSafeAreaLessTheSpecInsets) {
  // The safe area runs from 100 to 2200 of 2340, which leaves insets of 100 at the bottom and 140
  // at the top.
  engine::DeviceInfo::Instance().SetSafeArea({0, 100, 1080, 2100});
  struct Case {
    engine::Rect padding;  // x right, y top, width left, height bottom
    engine::Vector2 min, max;
  };
  // Padding is taken from the safe area: in the second case the top is 2200 - 20 = 2180 and the
  // right 1080 - 10 = 1070. The bottom is special: 0 drops the safe area's 100 as well, while 40
  // adds to it and gives 140.
  const Case cases[] = {
      {{0, 0, 0, 0}, {0, 0}, {1, 2200 / 2340.0f}},
      {{10, 20, 30, 0}, {30 / 1080.0f, 0}, {1070 / 1080.0f, 2180 / 2340.0f}},
      {{0, 0, 0, 40}, {0, 140 / 2340.0f}, {1, 2200 / 2340.0f}},
  };
  for (const Case& c : cases) {
    MavoSettingsSpec setup;
    setup.safeAreaPadding = c.padding;
    MavoSettingsController controller;
    controller.Init(container, canvas, &setup, nullptr);
    ASSERT_NE(controller.view(), nullptr);
    engine::RectTransform* rect = engine::RectTransform::Of(controller.view()->GetGameObject());
    EXPECT_FLOAT_EQ(rect->anchorMin.x, c.min.x);
    EXPECT_FLOAT_EQ(rect->anchorMin.y, c.min.y) << "a zero bottom inset reaches the container's bottom";
    EXPECT_FLOAT_EQ(rect->anchorMax.x, c.max.x);
    EXPECT_FLOAT_EQ(rect->anchorMax.y, c.max.y);
    controller.Dispose();
  }
}

// A host registry that knows only the title.
class TitleOnlyTexts : public DefaultLocalization {
 public:
  // Fills in a single key. The built-in texts are not used as a fallback for the rest, as the
  // empty label below shows.
  void CreateLocalization(MavoModuleType module) override { SetContent(module, D::UI_SETTING_CONTENT_SETTINGS, "Réglages"); }
};

TEST_F(SettingsPageTest, RegistryMissesShowAnEmptyLabelAndLogOneLine) {
  // Declared before the controller, which is given its address, so the registry is destroyed after
  // it.
  TitleOnlyTexts texts;
  MavoSettingsController controller;
  // Registered before Init, so the texts are in place when the title is looked up.
  controller.RegisterLocalization(&texts);
  controller.Init(container, canvas, nullptr, Record()).MavoAddUITitleSetting();
  // Opened after the title is built, so that just the sound row's lookup is counted.
  engine::LogCapture log;
  controller.MavoAddUIToggleSoundEffect();
  UISettingsToggle* sound = controller.view()->toggleSounds.Get();
  ASSERT_NE(sound, nullptr) << "the row is built all the same";
  EXPECT_EQ(sound->_txtDesc->text, "");
  EXPECT_EQ(log.Count("not find"), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "DefaultLocalization GetContent not find key Setting UI_SETTING_CONTENT_SOUND_EFFECT"));
  EXPECT_EQ(controller.view()->settingsTitle->_txtTitle->text, "Réglages");
}

TEST_F(SettingsPageTest, WithoutAContainerThePageGoesToTheKitRoot) {
  MavoSettingsController controller;
  // With neither container nor canvas the page goes under the shared root's content node; the
  // setup may be null too.
  controller.Init(nullptr, nullptr, nullptr, Record());
  ASSERT_NE(controller.view(), nullptr);
  ASSERT_NE(MavoUIRoot::Instance(), nullptr);
  EXPECT_EQ(controller.view()->GetGameObject()->Parent(), MavoUIRoot::Instance()->ContentNode()->GetGameObject());
}

}  // namespace
}  // namespace mavo::ui
