// [KitShots] the settings pages, the rate-us popup and the preset dialogs drawn offscreen for phone and pad screens in both directions.
// SPOTDIFF_UIKIT_SHOTS=<folder> also writes each frame there as a PNG.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <tuple>

#include "engine/device/DeviceInfo.h"
#include "engine/media/ImageCodec.h"
#include "engine/media/Texture.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "uikit/Dialog/DialogBuilders.h"
#include "uikit/Dialog/DialogPresets.h"
#include "uikit/Rating/MavoRatingController.h"
#include "uikit/Rating/MavoRatingControllerV2.h"
#include "uikit/Root/MavoUIProp.h"
#include "uikit/Root/MavoUIRoot.h"
#include "uikit/Settings/MavoSettingsController.h"
#include "uikit/Setting/SettingBuilders.h"
#include "uikit/Settings/MavoSettingsControllerV2.h"
#include "uikit/Util/SpriteAtlas.h"
#include "uikit/tests/KitFixture.h"

namespace mavo::ui {
namespace {

class KitShotTest : public testing::KitTest {
 protected:
  // SDL reads these variables when its video and audio start, so they are set before a test calls
  // Screen, which creates the renderer. The last argument makes them replace values already in the
  // environment.
  void SetUp() override {
    KitTest::SetUp();
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  // The scene renderer was built on a reference to the renderer, so it goes first. Both go before
  // the base class clears resources and device information.
  void TearDown() override {
    scene.reset();
    renderer.reset();
    KitTest::TearDown();
  }
  // Swaps the whole drawing setup for a new size. The old scene and renderer are dropped first,
  // and the size is set before the new renderer is created, so that its frames come out that
  // large. SetScreen also resets the device information, so a test sets its safe area after this
  // call.
  void Screen(int width, int height) {
    scene.reset();
    renderer.reset();
    SetScreen(width, height);
    renderer = engine::Renderer::Create();
    ASSERT_NE(renderer, nullptr);
    scene = std::make_unique<engine::SceneRenderer>(*renderer);
  }
  // Gives back null if the screenshot fails, which callers have to check before reading pixels.
  // The name is used for the PNG without its extension, so it has to be unique among the shots.
  std::shared_ptr<engine::Texture> Shot(const std::string& name) {
    Frames(2);
    scene->DrawFrame();
    auto shot = renderer->Screenshot();
    // getenv returns null when the variable isn't set; then nothing is written and the test only
    // checks pixels.
    if (const char* folder = std::getenv("SPOTDIFF_UIKIT_SHOTS"); folder && shot)
      engine::ImageCodec::SavePng(*shot, (std::filesystem::path(folder) / (name + ".png")).string());
    return shot;
  }
  // Pixels of the text colour in a band of rows, left or right half.
  static int InkPixels(const engine::Texture& shot, int yTop, int yBottom, bool leftHalf) {
    int count = 0;
    // On a 1080 wide frame the left half is columns 0 to 539 and the right half 540 to 1079.
    const int x0 = leftHalf ? 0 : shot.Width() / 2, x1 = leftHalf ? shot.Width() / 2 : shot.Width();
    for (int y = yTop; y < yBottom; ++y)
      for (int x = x0; x < x1; ++x) {
        engine::Color c = shot.GetPixel(x, y);
        // Adds 1 for a dark pixel, 0 otherwise. The declarative page's ink 24 33 5A is about 0.14,
        // 0.20, 0.35 and passes; white fails on red already. Blended edge pixels count only while
        // they stay under all three limits.
        count += c.r < 0.3f && c.g < 0.35f && c.b < 0.5f;
      }
    return count;
  }
  std::unique_ptr<engine::Renderer> renderer;
  std::unique_ptr<engine::SceneRenderer> scene;
};

TEST_F(KitShotTest, SettingsPageInBothDirectionsOnPhoneAndPad) {
  struct Case {
    const char* name;
    int width, height;
    bool rtl;
  };
  const Case cases[] = {
      {"settings_phone_ltr", 1080, 1920, false},
      {"settings_phone_rtl", 1080, 1920, true},
      {"settings_pad_ltr", 1536, 2048, false},
      {"settings_pad_rtl", 1536, 2048, true},
  };
  for (const Case& c : cases) {
    Screen(c.width, c.height);
    MavoSettingsSpec setup;
    setup.isRTL = c.rtl;
    setup.soundEnabled = true;
    MavoSettingsController controller;
    // No container or canvas is given, yet a view has to come up. The kit's root, if there is one,
    // is disposed at the end of the pass so the next screen size doesn't inherit it.
    controller.Show(nullptr, nullptr, &setup, nullptr);
    ASSERT_NE(controller.view(), nullptr) << c.name;
    auto shot = Shot(c.name);
    ASSERT_TRUE(shot);
    // Shows that the renderer really took the size set in Screen, on which the row ranges below
    // depend.
    EXPECT_EQ(shot->Width(), c.width);
    // The row labels sit on the reading side: the first third of the screen below the title holds
    // more ink on that side.
    const int top = c.height / 8, bottom = c.height / 2;
    // The flag asks for the left half, so lead is the left half for left to right and the right
    // half for right to left. On a 1920 high phone the rows run from 240 to 960.
    const int lead = InkPixels(*shot, top, bottom, !c.rtl), trail = InkPixels(*shot, top, bottom, c.rtl);
    EXPECT_GT(lead, trail) << c.name;
    controller.Dispose();
    if (MavoUIRoot* root = MavoUIRoot::Instance()) root->Dispose();
    Frames(1);
  }
}

TEST_F(KitShotTest, StyleDrivenSettingsPage) {
  for (bool rtl : {false, true}) {
    Screen(1080, 1920);
    MavoSettingsSpec setup;
    setup.isRTL = rtl;
    MavoSettingsControllerV2 controller;
    // Init is used instead of Show, and the test then adds the title, groups and rows itself. A
    // row is given the group it belongs to, while the title, filler and version line take none.
    controller.Init(nullptr, nullptr, &setup, nullptr);
    ASSERT_NE(controller.view(), nullptr);
    auto atlas = SpriteAtlas::Load("mavo_ui/settings/atlas/mavo_ui_settings");
    controller.AddUISettingTitleV2("Options", controller.SettingStyle()->TitleBackImage, nullptr);
    // Group titles are passed by address, so they need named strings that stay alive through the
    // calls.
    const std::string audio = "AUDIO", about = "ABOUT";
    UISettingsGroup* sound = controller.AddUISettingGroupV2(&audio);
    controller.AddUISettingToggleV2(atlas->GetSprite("Sounds"), "Sound effects", sound, nullptr);
    controller.AddUISettingToggleV2(atlas->GetSprite("Music"), "Music", sound, nullptr);
    controller.AddUISettingToggleV2(atlas->GetSprite("Shock"), "Vibration", sound, nullptr);
    controller.AddUISettingsFillerV2();
    UISettingsGroup* info = controller.AddUISettingGroupV2(&about);
    controller.AddUISettingItemV2(atlas->GetSprite("Message"), "Contact us", info, nullptr);
    controller.AddUISettingItemV2(atlas->GetSprite("Message"), "Help and frequently asked questions", info, nullptr);
    controller.AddUISettingVersionV2("2.4.1", "Privacy Policy", "Terms of Service", nullptr, nullptr, nullptr);
    controller.RegisterEvent().Complete();
    auto shot = Shot(rtl ? "settings_v2_phone_rtl" : "settings_v2_phone_ltr");
    ASSERT_TRUE(shot);
    // The band is fixed because the screen is: rows 240 to 1200 of 1920.
    const int lead = InkPixels(*shot, 240, 1200, !rtl), trail = InkPixels(*shot, 240, 1200, rtl);
    EXPECT_GT(lead, trail);
    controller.Dispose();
    if (MavoUIRoot* root = MavoUIRoot::Instance()) root->Dispose();
    Frames(1);
  }
}

// The texts a host hands the declarative page, per language.
struct PageTexts {
  // The tests fill these by position, so adding or moving a field means changing each of their
  // lists too. A field left out at the end would be null.
  const char *title, *audio, *sound, *music, *vibration, *vibrationDesc, *about, *contact, *help, *aboutFooter,
      *privacy, *terms;
};

PropsRef<v4::SettingProps> DeclarativePage(const PageTexts& t) {
  // Two atlases are used: the first holds the page's panels, lines and switches, the second the
  // row icons.
  const std::string kit = "mavo_ui/setting/atlas/mavo_ui_setting", icons = "mavo_ui/settings/atlas/mavo_ui_settings";
  const v4::Color32 ink{0x24, 0x33, 0x5A, 255}, white{255, 255, 255, 255};
  auto page = std::make_shared<v4::SettingProps>();
  page->Title = std::make_shared<v4::SettingTitleProps>();
  page->Title->Text = t.title;
  page->Title->FontColor = ink;
  page->Title->BackgroundImage = std::make_shared<SpriteSrc>(kit, "pic_title_bg");
  // Makes a new object per call, since each group gets its own items and footer afterwards.
  auto group = [&](const char* title) {
    auto g = std::make_shared<v4::SettingItemGroupProps>();
    g->Title = title;
    g->BackgroundImage = std::make_shared<SpriteSrc>(kit, "panel_bg");
    g->SplitLineImage = std::make_shared<SpriteSrc>(kit, "split_line");
    g->SplitLineWidth = 1000;
    return g;
  };
  // Each toggle asks for a split line below it; the caller switches it off for the last row, where
  // no other row follows.
  auto toggle = [&](const char* text, const char* icon, bool on) {
    auto row = std::make_shared<v4::SettingItemProps>();
    row->Text = text;
    row->IconImage = std::make_shared<SpriteSrc>(icons, icon);
    row->CheckedWidth = 132;
    row->CheckedHeight = 76;
    row->Checked = on;
    row->ToggleOnImage = std::make_shared<SpriteSrc>(kit, "ic_switch_on");
    row->ToggleOffImage = std::make_shared<SpriteSrc>(kit, "ic_switch_off");
    row->ToggleOnColor = row->ToggleOffColor = white;
    row->ShowSplitLine = true;
    return row;
  };
  auto audio = group(t.audio);
  audio->Items = {toggle(t.sound, "Sounds", true), toggle(t.music, "Music", false), toggle(t.vibration, "Shock", true)};
  audio->Items.back()->ShowSplitLine = false;
  // Desc is written to without being created here, so a new SettingItemProps has to bring its own.
  // The same goes for the group's Footer further down.
  audio->Items.back()->Desc->Text = t.vibrationDesc;
  audio->Items.back()->Desc->FontSize = 36;
  audio->Items.back()->Desc->LineSpacing = 1;
  audio->Items.back()->Desc->LineHeight = 52;
  audio->Items.back()->Desc->MaxLines = 2;
  audio->Items.back()->Desc->MarginBottom = 8;
  auto about = group(t.about);
  for (const char* text : {t.contact, t.help}) {
    // The defaults are fetched anew for each row because the row is then changed in place. If both
    // rows shared one item, both would show the second text.
    auto row = v4::SettingDefault().NavigationItem;
    row->Text = text;
    row->IconImage = std::make_shared<SpriteSrc>(icons, "Message");
    row->ToggleOnColor = row->ToggleOffColor = {0x5B, 0x6B, 0x8C, 255};
    // Read before the row is added, so it is true for the first row and false for the second,
    // which is the last of the group.
    row->ShowSplitLine = about->Items.empty();
    about->Items.push_back(row);
  }
  about->Footer->Text = t.aboutFooter;
  page->Content = std::make_shared<v4::SettingContentProps>();
  // ItemGroups is a pointer to a list, so the list itself must be created before groups can be
  // added.
  page->Content->ItemGroups = std::make_shared<std::vector<PropsRef<v4::SettingItemGroupProps>>>();
  page->Content->ItemGroups->push_back(audio);
  page->Content->ItemGroups->push_back(about);
  // Only the margin is set here. The version and link texts are set on the built component, after
  // the page exists.
  page->Content->Version = std::make_shared<v4::SettingVersionProps>();
  page->Content->Version->MarginTop = 24;
  return page;
}

TEST_F(KitShotTest, DeclarativeSettingsPageOnPhoneAndPadInThreeScripts) {
  const PageTexts english{"Settings", "AUDIO", "Sound effects", "Music", "Vibration",
                          "The phone buzzes when you find a difference", "ABOUT", "Contact us",
                          "Help and frequently asked questions", "We answer within two working days.",
                          "Privacy Policy", "Terms of Service"};
  const PageTexts arabic{"الإعدادات", "الصوت", "المؤثرات الصوتية", "الموسيقى", "الاهتزاز",
                         "يهتز الهاتف عندما تجد اختلافًا", "حول", "اتصل بنا", "المساعدة والأسئلة الشائعة",
                         "نرد خلال يومي عمل.", "سياسة الخصوصية", "شروط الخدمة"};
  const PageTexts japanese{"設定", "オーディオ", "効果音", "音楽", "バイブレーション", "違いを見つけると振動します",
                           "情報", "お問い合わせ", "ヘルプとよくある質問", "2営業日以内にお返事します。",
                           "プライバシーポリシー", "利用規約"};
  struct Case {
    const char* name;
    int width, height, topInset;
    bool rtl;
    const PageTexts* texts;
  };
  // The cases point at the text sets above, which therefore have to outlive the loop.
  const Case cases[] = {
      {"setting_v4_phone_ltr", 1080, 1920, 0, false, &english},
      {"setting_v4_phone_rtl", 1080, 1920, 0, true, &arabic},
      {"setting_v4_notch_ja", 1080, 2340, 100, false, &japanese},
      {"setting_v4_pad_ltr", 1536, 2048, 0, false, &english},
      {"setting_v4_pad_rtl", 1536, 2048, 0, true, &arabic},
  };
  for (const Case& c : cases) {
    Screen(c.width, c.height);
    // Has to follow Screen, which resets the device information. For the notch case the area is
    // 1080 by 2240 of the 2340 rows; in the others it is the full screen.
    engine::DeviceInfo::Instance().SetSafeArea(
        {0, 0, static_cast<float>(c.width), static_cast<float>(c.height - c.topInset)});
    // The direction is process-wide and not among the things the fixture resets, so the end of the
    // pass sets it back to false.
    MavoUIProp::Instance().SetIsRtl(c.rtl);
    // The host's canvas, scaled to the kit's design resolution.
    UIUtils::SetDesignResolution();
    engine::GameObject* screen = engine::GameObject::Create("SettingScreen");
    screen->AddComponent<engine::Canvas>();
    auto* scaler = screen->AddComponent<engine::CanvasScaler>();
    scaler->referenceResolution = UIUtils::GetDesignResolution();
    // A pad scales by height, a phone by width.
    scaler->matchWidthOrHeight = UIUtils::GetDeviceType() == DeviceType::Pad ? 1 : 0;
    UIUtils::SetFixedResolution(scaler);
    // The builder gets a raw pointer, so props must be declared before it and live longer.
    auto props = DeclarativePage(*c.texts);
    v4::SettingBuilder builder(engine::RectTransform::Of(screen), props.get());
    v4::UISetting* page = builder.GetSetting();
    ASSERT_NE(page, nullptr) << c.name;
    // Counts on the content being the second child of the page's root; a change in the order of
    // the page's children breaks this lookup.
    auto* content = page->root->GetGameObject()->GetChild(1)->GetComponent<v4::UISettingContent>();
    ASSERT_NE(content, nullptr);
    content->InitLayout();
    content->SetBottomInfo();
    auto* version = content->GetContentTransform()->GetGameObject()->GetComponentInChildren<v4::UISettingVersion>();
    ASSERT_NE(version, nullptr);
    version->SetVersion("2.4.1");
    version->SetPrivacyContent(c.texts->privacy);
    version->SetTermsContent(c.texts->terms);
    // Called after the three texts are set, so that the layout works from the final ones.
    version->UpdateLayout();
    auto shot = Shot(c.name);
    ASSERT_TRUE(shot);
    // Row titles are ink on the reading side; the switches and arrows sit on the other.
    const int top = c.height / 6, bottom = c.height * 2 / 3;
    EXPECT_GT(InkPixels(*shot, top, bottom, !c.rtl), InkPixels(*shot, top, bottom, c.rtl)) << c.name;
    // The builder lets go of its page while the screen it was built under still exists; only then
    // is the screen destroyed.
    builder.Dispose();
    engine::DestroyImmediate(screen);
    MavoUIProp::Instance().SetIsRtl(false);
    Frames(1);
  }
}

// Counts pixels close to a colour in the whole frame.
int Near(const engine::Texture& shot, engine::Color target) {
  int count = 0;
  // Looks at every second row and column, about a quarter of the pixels. A limit of 2000 in the
  // tests thus stands for an area of some 8000 pixels.
  for (int y = 0; y < shot.Height(); y += 2)
    for (int x = 0; x < shot.Width(); x += 2) {
      engine::Color c = shot.GetPixel(x, y);
      // The three channel differences share one limit: 0.04 off in each adds up to 0.12 and
      // counts, 0.06 in each makes 0.18 and doesn't. Alpha is ignored.
      count += std::abs(c.r - target.r) + std::abs(c.g - target.g) + std::abs(c.b - target.b) < 0.15f;
    }
  return count;
}

TEST_F(KitShotTest, RatePopupInEachState) {
  struct Case {
    const char* name;
    int width, height;
    bool rtl;
    int stars;  // 0: none picked
  };
  // The pick selects the step that is drawn: 0 stays at the first one, 2 to 4 lead to the
  // feedback, 5 to the thanks.
  const Case cases[] = {
      {"rating_enter_phone", 1080, 1920, false, 0},      {"rating_feedback_phone", 1080, 1920, false, 2},
      {"rating_feedback4_phone_rtl", 1080, 1920, true, 4}, {"rating_thanks_phone", 1080, 1920, false, 5},
      {"rating_enter_pad_rtl", 1536, 2048, true, 0},     {"rating_feedback_pad", 1536, 2048, false, 3},
  };
  const engine::Color gold = engine::Color::FromRgba8(0xFF, 0xC8, 0x3D);
  const engine::Color green = engine::Color::FromRgba8(0x43, 0xC4, 0x63);
  for (const Case& c : cases) {
    Screen(c.width, c.height);
    engine::GameObject* screen = engine::GameObject::Create("RateScreen");
    auto* canvas = screen->AddComponent<engine::Canvas>();
    auto* scaler = screen->AddComponent<engine::CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    // 1080 by 1920 gives 0.5625 and matches the width, 1536 by 2048 gives 0.75 and matches the
    // height. Without the 1.0f the integer division would give 0 for both.
    scaler->matchWidthOrHeight = c.width * 1.0f / c.height >= 0.6f ? 1 : 0;
    MavoRatingSpec setup;
    setup.isRTL = c.rtl;
    MavoRatingController popup;
    // An empty callback rather than null, because null would bring in the built-in feedback
    // handler.
    popup.Show(screen, canvas, &setup, [](int, const std::string&) {});
    ASSERT_NE(popup.View(), nullptr);
    if (c.stars > 0)
      for (UIRatingStarItem* star : popup.View()->uiStars1->Stars())
        if (star->Id == c.stars) star->_btnTrigger->onClick.Invoke();
    // One second covers the longest path: half a second of waiting after five stars and then the
    // fade of the thanks step.
    Frames(60);  // slid in, faded in, five-star wait over
    auto shot = Shot(c.name);
    ASSERT_TRUE(shot);
    if (c.stars == 5) {
      EXPECT_EQ(popup.State(), MavoRatingController::RATING_STATE_THANKS);
      EXPECT_GT(Near(*shot, green), 2000) << "the OK button";
    } else {
      // The limit grows with the pick: 1000 samples for 2 stars, 2000 for 4. With none picked it
      // is 0, so the first step still has to show some gold.
      EXPECT_GT(Near(*shot, gold), c.stars * 500) << c.name << ": lit stars";
    }
    if (c.stars > 0 && c.stars < 5) EXPECT_GT(Near(*shot, green), 2000) << "the submit button";
    // The popup is still open here. Its view sits under the screen and goes with it, and the
    // controller follows at the end of the pass.
    engine::DestroyImmediate(screen);
  }
}

TEST_F(KitShotTest, StyleDrivenRatePopupFeedback) {
  for (bool rtl : {false, true}) {
    Screen(1080, 1920);
    engine::GameObject* screen = engine::GameObject::Create("RateScreen");
    auto* canvas = screen->AddComponent<engine::Canvas>();
    screen->AddComponent<engine::CanvasScaler>()->referenceResolution = {1080, 1920};
    MavoRatingSpec setup;
    setup.isRTL = rtl;
    MavoRatingControllerV2 popup;
    popup.Show(screen, canvas, &setup, nullptr);
    ASSERT_NE(popup.View(), nullptr);
    for (UIRatingStarItem* star : popup.View()->uiStars1->Stars())
      if (star->Id == 2) star->_btnTrigger->onClick.Invoke();
    // Long enough for the slide, the feedback step's fade and the panel's change of size to finish
    // before the shot.
    Frames(60);
    auto shot = Shot(rtl ? "rating_v2_feedback_phone_rtl" : "rating_v2_feedback_phone");
    ASSERT_TRUE(shot);
    EXPECT_EQ(popup.State(), MavoRatingController::RATING_STATE_FEEDBACK);
    engine::DestroyImmediate(screen);
  }
}

TEST_F(KitShotTest, EveryPresetDialogOnPhoneAndPad) {
  // Presets 1 and 8 go through the builder to get a title; the others are used as they come.
  auto customized = [](PropsRef<DialogProps> preset) {
    return DialogPropsBuilder(std::move(preset)).SetTitle("Main Title").Build();
  };
  // The props are built once and used for both screen shapes, so building a dialog must leave them
  // as they were.
  const std::pair<const char*, PropsRef<DialogPropsCustomized>> presets[] = {
      {"dialog_preset1", customized(DialogPreset1::Props())}, {"dialog_preset2", DialogPreset2::Props()},
      {"dialog_preset3", DialogPreset3::Props()},             {"dialog_preset4", DialogPreset4::Props()},
      {"dialog_preset5", DialogPreset5::Props()},             {"dialog_preset6", DialogPreset6::Props()},
      {"dialog_preset7", DialogPreset7::Props()},             {"dialog_preset8", customized(DialogPreset8::Props())},
  };
  const engine::Color blue{40 / 255.0f, 122 / 255.0f, 229 / 255.0f, 1};
  for (const auto& [width, height, shape] : {std::tuple{1080, 1920, "phone"}, std::tuple{1536, 2048, "pad"}})
    for (const auto& [name, props] : presets) {
      Screen(width, height);
      // Fetched after Screen and disposed at the end of the pass, so each dialog gets a root made
      // for its own screen size.
      MavoUIRoot* root = MavoUIRoot::Instance();
      ASSERT_NE(root, nullptr);
      // The builder is a temporary that is gone after this line, so the dialog must not depend on
      // it.
      UIDialog* dialog = DialogBuilder(root->PopUpNode(), props).GetDialog();
      ASSERT_NE(dialog, nullptr) << name;
      dialog->Show();
      Frames(40);
      auto shot = Shot(std::string(name) + "_" + shape);
      ASSERT_TRUE(shot);
      // Every preset has a filled blue button.
      EXPECT_GT(Near(*shot, blue), 500) << name << " " << shape;
      root->Dispose();
      Frames(1);
    }
}

}  // namespace
}  // namespace mavo::ui
