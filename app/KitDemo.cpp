/*
 * Builds a menu scene with a column of buttons that open the preset dialogs and a settings page,
 * one at a time. Register ties the scene name to BuildScene, which adds the gallery component, and
 * its Awake lays out the entries. An entry calls OpenPreset or OpenSettingPage, and both return
 * early while _dialog or _page is set. A dialog is customized from its preset's props, with
 * translated texts and buttons that also close it. The settings page is assembled from props, and
 * its back button only raises a flag that Update turns into CloseSettingPage.
 */
#include "app/KitDemo.h"

#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/EventSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/settings/MavoAppVersion.h"
#include "game/foundation/CheckSafeArea.h"
#include "game/foundation/ILTranslate.h"
#include "uikit/Dialog/DialogBuilders.h"
#include "uikit/Dialog/DialogPresets.h"
#include "uikit/Root/MavoUIProp.h"
#include "uikit/Root/MavoUIRoot.h"
#include "uikit/Setting/SettingBuilders.h"
#include "uikit/Setting/SettingViews.h"
#include "uikit/Util/SpriteAtlas.h"
#include "uikit/Util/UIUtils.h"

namespace app {
namespace {

using namespace engine;
using namespace mavo::ui;
using game::ILTranslate;

constexpr const char* kSettingAtlas = "mavo_ui/setting/atlas/mavo_ui_setting";
constexpr const char* kSettingsIcons = "mavo_ui/settings/atlas/mavo_ui_settings";
const Color kInk = Color::FromRgba8(0x24, 0x33, 0x5A);
const Color kPrimary = Color::FromRgba8(0x28, 0x7A, 0xE5);
const v4::Color32 kInk32{0x24, 0x33, 0x5A, 255}, kWhite32{255, 255, 255, 255};

// A number outside 1 to 8 yields null, which OpenPreset takes as a request to do nothing.
PropsRef<DialogProps> PresetProps(int number) {
  switch (number) {
    case 1: return DialogPreset1::Props();
    case 2: return DialogPreset2::Props();
    case 3: return DialogPreset3::Props();
    case 4: return DialogPreset4::Props();
    case 5: return DialogPreset5::Props();
    case 6: return DialogPreset6::Props();
    case 7: return DialogPreset7::Props();
    case 8: return DialogPreset8::Props();
    default: return nullptr;
  }
}

// Returns the object in the slot and creates a default one only when the slot is empty, so values
// set earlier survive. Nested calls build a whole path: Ensure(Ensure(props.Desc).TextAreaProps)
// creates Desc, then its text area, as needed.
template <class T>
T& Ensure(PropsRef<T>& slot) {
  if (!slot) slot = std::make_shared<T>();
  return *slot;
}

// The presets' sample texts in the reader's language (a number, like a price, stays).
std::string SampleText(const std::string& english) {
  // The keys must match the presets' texts exactly, including case and punctuation, since the
  // lookup is a plain find. "Quit" and "QUIT" share one term, and the capitals are put back below.
  static const std::map<std::string, std::string> kTerms{
      {"Main Title", "kit_demo_sample_title"},
      {"This is a short text, because it is shorter.", "kit_demo_sample_text"},
      {"Button", "kit_demo_sample_button"},
      {"Secondary", "kit_demo_sample_secondary"},
      {"Quit", "kit_demo_sample_quit"},
      {"QUIT", "kit_demo_sample_quit"},
      {"Free", "kit_demo_sample_free"}};
  const auto term = kTerms.find(english);
  if (term == kTerms.end()) return english;
  std::string text = ILTranslate::Translate(term->second);
  // A term without a translation shows the English sample instead of a blank text.
  if (text.empty()) return english;
  // The cast to unsigned char is required because toupper is undefined for negative char values.
  // The loop goes byte by byte, and in the default "C" locale it changes only a to z, so the bytes
  // of multi-byte UTF-8 letters pass through intact.
  if (english == "QUIT")  // the preset's capitals, where the script has them
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Gives the customized dialog the preset's sample texts translated: its title (presets 1 and 8
// leave theirs to the caller), its description and its buttons' parts.
void TranslateSamples(const DialogProps& preset, DialogPropsBuilder& custom) {
  // A preset may lack the title or its text area, and both cases end as an empty string. The next
  // line then uses "Main Title", which is a key of the sample table and so gets translated too.
  const std::string title =
      preset.Title && preset.Title->TextAreaProps ? preset.Title->TextAreaProps->Text : std::string();
  custom.SetTitle(SampleText(title.empty() ? "Main Title" : title));
  DialogPropsCustomized& props = *custom.props;
  if (preset.Desc && preset.Desc->TextAreaProps && !preset.Desc->TextAreaProps->Text.empty())
    Ensure(Ensure(props.Desc).TextAreaProps).Text = SampleText(preset.Desc->TextAreaProps->Text);
  if (!preset.Operation) return;
  // Pairs each source part with a pointer to the matching member of the target, so one loop body
  // serves both parts. The target button and its part are created only once a non-empty text is
  // found; a button the preset lacks leaves its slot null.
  const auto parts = [](const PropsRef<ButtonProps>& from, PropsRef<ButtonProps>& to) {
    if (!from) return;
    for (auto [source, target] : {std::pair{&from->FirstPart, &ButtonProps::FirstPart},
                                  std::pair{&from->SecondPart, &ButtonProps::SecondPart}}) {
      const PropsRef<ButtonPartProps>& part = *source;
      if (part && part->Text && !part->Text->Text.empty())
        Ensure(Ensure(Ensure(to).*target).Text).Text = SampleText(part->Text->Text);
    }
  };
  parts(preset.Operation->PrimaryButton, Ensure(props.Operation).PrimaryButton);
  parts(preset.Operation->SecondaryButton, Ensure(props.Operation).SecondaryButton);
}

// Translations of a right-to-left language arrive in display order: the texts must not reorder them again.
void MarkDisplayOrder(GameObject* root) {
  // Marks only the texts that exist at the time of the call, so both callers run it after their
  // build. The flag is written for left-to-right languages as well, as false.
  const bool rtl = ILTranslate::CurrentIsRTLLanguage();
  for (Text* text : root->GetComponentsInChildren<Text>(true)) text->visualOrder = rtl;
}

GameObject* MakeCanvas(const char* name, int sortingOrder) {
  GameObject* object = GameObject::Create(name);
  auto* scaler = object->AddComponent<CanvasScaler>();
  // The positions and sizes in Awake and AddEntry are in units of this 1080 by 1920 reference.
  scaler->referenceResolution = {1080, 1920};
  scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
  object->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  return object;
}

Text* AddLabel(GameObject* parent, const std::string& text, int fontSize, Color color) {
  GameObject* object = GameObject::Create("Label", parent);
  RectTransform::Of(object)->Stretch();
  auto* label = object->AddComponent<Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->color = color;
  label->alignment = TextAnchor::MiddleCenter;
  // A long translation shrinks to fit its parent, down to half the requested size: a 52 label may
  // go to 26, the 72 title to 36.
  label->resizeTextForBestFit = true;
  label->resizeTextMinSize = fontSize / 2;
  label->resizeTextMaxSize = fontSize;
  // The label covers its whole entry, so it must not take the taps meant for the button beneath
  // it.
  label->raycastTarget = false;
  label->visualOrder = ILTranslate::CurrentIsRTLLanguage();
  return label;
}

// "Dialog preset 3"; a right-to-left language reads the number first.
std::string NumberedLabel(const std::string& word, int number) {
  const std::string n = std::to_string(number);
  return ILTranslate::CurrentIsRTLLanguage() ? n + " " + word : word + " " + n;
}

void BuildScene(Scene&) {
  GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  // The language comes first: the kit's direction flag on the next line is read from it, and so
  // are the texts and direction of the gallery's labels.
  ILTranslate::InitGameLanguage();
  MavoUIProp::Instance().SetIsRtl(ILTranslate::CurrentIsRTLLanguage());
  MakeCanvas("KitDemo", 0)->AddComponent<KitDemoGallery>();
}

}  // namespace

// Has to run before LoadScene is called with kScene, as main does.
void KitDemoGallery::Register() { SceneManager::Current().RegisterScene(kScene, BuildScene); }

// Defined here and not in the header, which only forward-declares SettingBuilder: the unique_ptr
// needs the complete type to delete it.
KitDemoGallery::~KitDemoGallery() = default;

void KitDemoGallery::Awake() {
  GameObject* self = GetGameObject();
  // Hangs from the canvas itself and not from SafeArea, so the colour also fills the margins
  // outside the safe area.
  GameObject* background = GameObject::Create("Background", self);
  RectTransform::Of(background)->Stretch();
  background->AddComponent<Image>()->color = Color::FromRgba8(0xEA, 0xF3, 0xFC);

  GameObject* safe = GameObject::Create("SafeArea", self);
  RectTransform::Of(safe)->Stretch();
  safe->AddComponent<game::CheckSafeArea>()->Panel = Ref<RectTransform>(RectTransform::Of(safe));

  GameObject* title = GameObject::Create("Title", safe);
  auto* titleRect = RectTransform::Of(title);
  titleRect->SetAnchors({0, 1}, {1, 1});
  titleRect->pivot = {0.5f, 1};
  // With the anchors at both top corners, the width is the parent's minus 120: 960 on a 1080 wide
  // parent, 60 free on each side. The title spans 40 to 200 below the top, and the list starts at
  // 240.
  titleRect->sizeDelta = {-120, 160};
  titleRect->anchoredPosition = {0, -40};
  AddLabel(title, ILTranslate::Translate("kit_demo_title"), 72, kInk);

  GameObject* list = GameObject::Create("Entries", safe);
  auto* listRect = RectTransform::Of(list);
  listRect->SetAnchors({0.5f, 1}, {0.5f, 1});
  listRect->pivot = {0.5f, 1};
  // Nine rows, the kPresetCount presets plus the settings page, at a pitch of 144 (a 120 high
  // button and a gap of 24). Keep the 9 in step with kPresetCount; the rows hang from the top
  // edge, so their own positions do not depend on this height.
  listRect->sizeDelta = {840, 9 * 144};
  listRect->anchoredPosition = {0, -240};
  const std::string preset = ILTranslate::Translate("kit_demo_preset");
  // Presets count from 1 and rows from 0. The object names stay the same in every language, unlike
  // the labels, and i is captured by value so that each button keeps its own number.
  for (int i = 1; i <= kPresetCount; ++i)
    AddEntry(listRect, i - 1, "Preset" + std::to_string(i), NumberedLabel(preset, i), [this, i] { OpenPreset(i); });
  AddEntry(listRect, kPresetCount, "SettingPage", ILTranslate::Translate("kit_demo_setting_page"),
           [this] { OpenSettingPage(); });
}

void KitDemoGallery::AddEntry(RectTransform* list, int row, const std::string& name, const std::string& label,
                              std::function<void()> open) {
  GameObject* entry = GameObject::Create(name, list->GetGameObject());
  auto* rect = RectTransform::Of(entry);
  rect->SetAnchors({0, 1}, {1, 1});
  rect->pivot = {0.5f, 1};
  rect->sizeDelta = {0, 120};
  // Rows grow downwards from the list's top: row 3 sits at -432.
  rect->anchoredPosition = {0, -144.0f * row};
  auto* image = entry->AddComponent<Image>();
  // Without the atlas the entry keeps an image with no sprite, still coloured and still a button.
  if (auto atlas = SpriteAtlas::Load("mavo_ui/component/atlas/atlas_component")) {
    image->sprite = atlas->GetSprite("ic_button_bg");
    image->type = Image::Type::Sliced;
  }
  image->color = kPrimary;
  entry->AddComponent<Button>()->onClick.AddListener(std::move(open));
  AddLabel(entry, label, 52, Color::White());
}

void KitDemoGallery::OpenPreset(int number) {
  // Nothing in this class clears _dialog, so this guard relies on the Ref turning empty once its
  // dialog is gone. _page is reset by CloseSettingPage.
  if (_dialog || _page) return;  // one at a time: the gallery sits under the open one
  PropsRef<DialogProps> preset = PresetProps(number);
  MavoUIRoot* root = MavoUIRoot::Instance();
  if (!preset || !root) return;
  // The presets' buttons only log; the demo's also close the dialog they belong to.
  auto dialog = std::make_shared<Ref<UIDialog>>();
  // The handlers are made before the dialog exists, so they share a holder that is filled after
  // the build. Each wrapper keeps a copy of the preset's handler, which may be empty, runs it
  // first and then closes the dialog if it is still there.
  auto closing = [dialog](std::function<void()> handler) {
    return [dialog, handler] {
      if (handler) handler();
      if (UIDialog* open = dialog->Get()) open->Close();
    };
  };
  DialogPropsBuilder custom(preset);
  TranslateSamples(*preset, custom);
  if (preset->Operation && preset->Operation->PrimaryButton)
    custom.SetPrimaryButtonClickHandler(closing(preset->Operation->PrimaryButton->ButtonHandler));
  if (preset->Operation && preset->Operation->SecondaryButton)
    custom.SetSecondaryButtonClickHandler(closing(preset->Operation->SecondaryButton->ButtonHandler));
  // This builder is a temporary that ends with the statement, unlike the settings page's builder,
  // which _page keeps.
  UIDialog* built = DialogBuilder(root->PopUpNode(), custom.Build()).GetDialog();
  // _dialog is still unset here, so a failed build does not block the other entries.
  if (!built) {
    Log::Error("kit demo: preset " + std::to_string(number) + " did not build");
    return;
  }
  *dialog = Ref<UIDialog>(built);
  _dialog = Ref<UIDialog>(built);
  // Done before Show, so the dialog never appears with its texts in the wrong order.
  MarkDisplayOrder(built->GetGameObject());
  built->Show();
  Log::Info("kit demo: preset " + std::to_string(number) + " shown");
}

UIDialog* KitDemoGallery::OpenDialog() const { return _dialog.Get(); }

// Null while no page is open, and also when the builder made no setting.
v4::UISetting* KitDemoGallery::SettingPage() const { return _page ? _page->GetSetting() : nullptr; }

void KitDemoGallery::OpenSettingPage() {
  if (_dialog || _page) return;
  auto group = [](const std::string& title) {
    auto g = std::make_shared<v4::SettingItemGroupProps>();
    g->Title = title;
    g->BackgroundImage = std::make_shared<SpriteSrc>(kSettingAtlas, "panel_bg");
    g->SplitLineImage = std::make_shared<SpriteSrc>(kSettingAtlas, "split_line");
    g->SplitLineWidth = 1000;
    return g;
  };
  auto toggle = [](const char* term, const char* icon, bool on) {
    auto row = std::make_shared<v4::SettingItemProps>();
    row->Text = ILTranslate::Translate(term);
    row->IconImage = std::make_shared<SpriteSrc>(kSettingsIcons, icon);
    row->CheckedWidth = 132;
    row->CheckedHeight = 76;
    row->Checked = on;
    row->ToggleOnImage = std::make_shared<SpriteSrc>(kSettingAtlas, "ic_switch_on");
    row->ToggleOffImage = std::make_shared<SpriteSrc>(kSettingAtlas, "ic_switch_off");
    row->ToggleOnColor = row->ToggleOffColor = kWhite32;
    row->ShowSplitLine = true;
    // The handler outlives this call, so it keeps its own copy of the term. A switch only logs:
    // nothing is stored, and a reopened page starts again with audio and vibration on and music
    // off.
    row->ItemHandler = [term = std::string(term)](bool value) {
      Log::Info("kit demo: " + term + (value ? " on" : " off"));
    };
    return row;
  };
  auto audio = group(ILTranslate::Translate("preference"));
  audio->Items = {toggle("audio", "Sounds", true), toggle("music", "Music", false), toggle("vibration", "Shock", true)};
  // Every toggle row asks for a split line, and the group's last row gives it up.
  audio->Items.back()->ShowSplitLine = false;
  auto about = group(ILTranslate::Translate("information"));
  for (const char* term : {"contact_us", "translate"}) {
    auto row = v4::SettingDefault().NavigationItem;
    row->Text = ILTranslate::Translate(term);
    row->IconImage = std::make_shared<SpriteSrc>(kSettingsIcons, "Message");
    row->ToggleOnColor = row->ToggleOffColor = {0x5B, 0x6B, 0x8C, 255};
    // Evaluated before the push below, so only the first row gets a line. That suits two rows;
    // with a third, the middle one would have none.
    row->ShowSplitLine = about->Items.empty();
    about->Items.push_back(row);
  }
  // Kept in a member because the builder gets only a raw pointer to these props.
  _pageProps = std::make_shared<v4::SettingProps>();
  _pageProps->BackgroundImage = std::make_shared<SpriteSrc>(kSettingAtlas, "pic_root_bg");
  _pageProps->Title = std::make_shared<v4::SettingTitleProps>();
  _pageProps->Title->Text = ILTranslate::Translate("settings");
  _pageProps->Title->FontColor = kInk32;
  _pageProps->Title->BackgroundImage = std::make_shared<SpriteSrc>(kSettingAtlas, "pic_title_bg");
  // The back button destroys the page it sits on: leave that to the next frame.
  _pageProps->Title->BackHandler = [self = Ref<KitDemoGallery>(this)] {
    // If the gallery is gone the tap does nothing, and repeated taps before the next Update merely
    // set the same flag.
    if (KitDemoGallery* gallery = self.Get()) gallery->_closePage = true;
  };
  _pageProps->Content = std::make_shared<v4::SettingContentProps>();
  _pageProps->Content->ItemGroups = std::make_shared<std::vector<PropsRef<v4::SettingItemGroupProps>>>();
  _pageProps->Content->ItemGroups->push_back(audio);
  _pageProps->Content->ItemGroups->push_back(about);
  _pageProps->Content->Version = std::make_shared<v4::SettingVersionProps>();
  _pageProps->Content->Version->MarginTop = 24;

  // The page's host canvas, scaled to the kit's design resolution.
  UIUtils::SetDesignResolution();
  // Created without a parent, so it does not go away with the gallery's own objects;
  // CloseSettingPage has to destroy it. Its sorting order of 10 puts it above the gallery's canvas
  // at 0.
  _pageCanvas = GameObject::Create("KitDemoSetting");
  _pageCanvas->AddComponent<Canvas>()->sortingOrder = 10;
  auto* scaler = _pageCanvas->AddComponent<CanvasScaler>();
  scaler->referenceResolution = UIUtils::GetDesignResolution();
  // 1 scales by height on a pad, 0 by width on other devices.
  scaler->matchWidthOrHeight = UIUtils::GetDeviceType() == DeviceType::Pad ? 1 : 0;
  UIUtils::SetFixedResolution(scaler);
  _page = std::make_unique<v4::SettingBuilder>(RectTransform::Of(_pageCanvas), _pageProps.get());
  v4::UISetting* page = _page->GetSetting();
  if (!page) {
    Log::Error("kit demo: the settings page did not build");
    // _page already holds the builder even though it made no setting. Without this cleanup the
    // guard at the top would refuse every later dialog or page.
    CloseSettingPage();
    return;
  }
  if (auto* content = _pageCanvas->GetComponentInChildren<v4::UISettingContent>()) {
    content->InitLayout();
    content->SetBottomInfo();
    if (auto* version = content->GetContentTransform()->GetGameObject()->GetComponentInChildren<v4::UISettingVersion>()) {
      version->SetVersion(mavo::sdk::framework::MavoAppVersion::Load().buildVersion);
      version->SetPrivacyContent(ILTranslate::Translate("link_policy"));
      version->SetTermsContent(ILTranslate::Translate("link_service"));
      // Runs after the three texts are set, so the layout works with their final content.
      version->UpdateLayout();
    }
  }
  // Comes last so that the version and link texts set above are marked too.
  MarkDisplayOrder(_pageCanvas);
  Log::Info("kit demo: settings page shown");
}

// Releases in dependency order: the builder is disposed and dropped before the props it points to,
// then the canvas goes. Each step tolerates an absent object, so this also serves a page that
// failed to build.
void KitDemoGallery::CloseSettingPage() {
  // Cleared first, so an old back tap cannot close the next page.
  _closePage = false;
  if (_page) _page->Dispose();
  _page.reset();
  _pageProps.reset();
  if (_pageCanvas) Destroy(_pageCanvas);
  // A raw pointer does not notice the destruction; left set, it would be destroyed again by a
  // later close.
  _pageCanvas = nullptr;
  Log::Info("kit demo: settings page closed");
}

void KitDemoGallery::Update() {
  if (_closePage) CloseSettingPage();
}

}  // namespace app
