// Every screen and overlay the game can show, on the phone and tablet shapes players have, in a
// left-to-right, a right-to-left and a CJK language: every text and button a player can see lies
// inside the screen's safe area (no label under a camera cut-out, no button off the edge), no
// coin pill covers a title, no text shows a raw "{0}", a character no font has or, in Arabic and
// Japanese, English words, and a dialog's corner close sits on the reading side's end; closes and
// back buttons take taps on 140 x 140; no button of the screen opened lies under a banner ad; no
// button's icon covers its label, no two neighbours' texts or buttons cross, nothing is wider than
// the screen, and every screen, tip and sheet opened reaches full alpha. The same holds for the
// screens the phone and its libraries draw over the game: the consent form and its options, the
// notification prompt, the store's review sheet and the legal pages in the in-app web view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <typeindex>
#include <vector>

#include "app/KitDemo.h"
#include "engine/core/Async.h"
#include "engine/core/Utf8.h"
#include "engine/device/DeviceInfo.h"
#include "engine/device/Permission.h"
#include "engine/input/InputInjector.h"
#include "engine/media/ImageCodec.h"
#include "engine/render/TextEngine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/MaskUtility.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/consent/flow/MavoConsentFlow.h"
#include "framework/core/rating/MavoRating.h"
#include "framework/core/webview/MavoWebview.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/foundation/ILConsts.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/ViewMgr.h"
#include "game/play/views/LevelView.h"
#include "game/play/views/TutorialView.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/BackgroundView.h"
#include "game/progression/views/LinkView.h"
#include "game/progression/views/MainView.h"
#include "game/progression/views/MessageView.h"
#include "game/progression/views/TipView.h"
#include "game/tests/GameRunFixture.h"
#include "platform/consent/ConsentLibrary.h"
#include "platform/playservices/ReviewLibrary.h"
#include "platform/webview/WebViewObject.h"
#include "uikit/Dialog/DialogViews.h"
#include "uikit/Setting/SettingViews.h"
#include "uikit/Util/UIUtils.h"

using namespace engine;

namespace {

struct Shape {
  const char* name;
  int width, height;
  SafeAreaRect safe;  // a status bar, a camera cut-out and a gesture bar where the shape has them
};
struct Case {
  Shape shape;
  const char* language;  // the device's system language
};

const Shape kShapes[] = {
    {"720x1280", 720, 1280, {0, 0, 720, 1280}},
    {"1080x1920", 1080, 1920, {0, 0, 1080, 1848}},
    {"1080x2400", 1080, 2400, {0, 66, 1080, 2400 - 66 - 132}},
    {"1536x2048", 1536, 2048, {0, 0, 1536, 2000}},
};

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const Shape& shape : kShapes)
    for (const char* language : {"English", "Arabic", "Japanese"}) cases.push_back({shape, language});
  return cases;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = std::string(info.param.shape.name) + "_" + info.param.language;
  for (char& c : name)
    if (c == 'x') c = '_';
  return name;
}

class SafeAreaScreensTest : public game::testing::GameRunTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    DeviceInfo& device = DeviceInfo::Instance();
    device.SetScreenSize(GetParam().shape.width, GetParam().shape.height);
    device.SetSafeArea(GetParam().shape.safe);
    device.SetSystemLanguage(GetParam().language);
    renderer = Renderer::Create({});
    ASSERT_NE(renderer, nullptr);
    scene = std::make_unique<SceneRenderer>(*renderer);
    mavo::sdk::framework::LegacySDKProxy::SetRemoteValues(std::map<std::string, std::string>{
        {"level_interstitial", "10"}, {"interstitial_cold_time", "120"}, {"level_end_success_num", "100"},
        {"events_open", "30"}});
    game::FirebaseConst::SetCDNRoot(std::string("file://") + SPOTDIFF_SAMPLE_CONTENT_DIR);
    Start();
  }
  virtual void Start() { StartReturning(3); }
  void TearDown() override {
    GameRunTest::TearDown();
    DeviceInfo::Instance().Reset();
  }
  void Frames(int n) { Until([] { return false; }, n); }

  // Drawn at full strength: active, and every group fader above it fully up.
  static bool FullyShown(const GameObject* object) {
    return object && object->ActiveInHierarchy() && CanvasGroup::EffectiveAlpha(object) >= 0.999f;
  }
  // The system screen `name` (the phone's or a library's) reaches full alpha within its opening.
  void ExpectSheetSeen(const char* name) {
    EXPECT_GE(Until([&] { return FullyShown(FindObject(name)); }, 40), 0) << name << " never reached full alpha";
  }
  static bool Visible(const GameObject* object, const Color& color) {
    return color.a > 0.05f && CanvasGroup::EffectiveAlpha(object) > 0.05f;
  }
  // A button as wide and high as the screen is a backdrop (a tap anywhere closes), not a target.
  bool Backdrop(const Rect& r) const {
    return r.width >= GetParam().shape.width - 1 && r.height >= GetParam().shape.height - 1;
  }
  static Rect Cut(Rect rect, const GameObject* object) {
    if (auto clip = MaskUtility::ClipRectOf(object)) {
      const float x0 = std::max(rect.x, clip->x), y0 = std::max(rect.y, clip->y);
      const float x1 = std::min(rect.x + rect.width, clip->x + clip->width);
      const float y1 = std::min(rect.y + rect.height, clip->y + clip->height);
      rect = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    return rect;
  }
  // The part of an object a player sees: its rectangle cut by the masks above it.
  static Rect Seen(const GameObject* object) {
    return Cut(RectTransform::Of(const_cast<GameObject*>(object))->WorldRect(), object);
  }
  // Where a label's ink is: its text as drawn, placed in its box by its alignment, cut by the masks.
  static Rect Ink(const Text& text) {
    RectTransform* rect = text.GetRectTransform();
    const Rect box = rect->WorldRect();
    const Vector2 local = rect->GetRect().Size();
    if (local.x <= 0 || local.y <= 0) return {box.x, box.y, 0, 0};
    const float scale = box.width / local.x;
    const bool wraps = text.horizontalOverflow == Text::HorizontalWrapMode::Wrap;
    Vector2 drawn = text.Measure(text.DrawnFontSize(), local.x, wraps) * scale;
    if (wraps) drawn.x = std::min(drawn.x, box.width);
    if (text.verticalOverflow == Text::VerticalWrapMode::Truncate) drawn.y = std::min(drawn.y, box.height);
    const float x = box.x + (box.width - drawn.x) * HorizontalAlignment(text.alignment);
    const float y = box.y + (box.height - drawn.y) * (1 - VerticalAlignmentFromTop(text.alignment));
    return Cut({x, y, drawn.x, drawn.y}, text.GetGameObject());
  }
  bool Inside(const Rect& r) const {
    const SafeAreaRect& s = GetParam().shape.safe;
    constexpr float kSlack = 1;
    return r.x >= s.x - kSlack && r.y >= s.y - kSlack && r.x + r.width <= s.x + s.width + kSlack &&
           r.y + r.height <= s.y + s.height + kSlack;
  }
  static std::string PathOf(const GameObject* object) {
    std::string path = object->Name();
    for (const GameObject* p = object->Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
    return path;
  }
  static std::string Describe(const Rect& r) {
    std::ostringstream out;
    out << "[" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << "]";
    return out.str();
  }

  // What the player sees now outside the safe area: texts with ink, buttons that take taps.
  std::vector<std::string> Outside() const {
    std::vector<std::string> found;
    {
      for (Text* text : SceneManager::Current().FindObjectsOfType<Text>()) {
        const GameObject* object = text->GetGameObject();
        if (!text->IsActiveAndEnabled() || text->text.empty() || !Visible(object, text->color)) continue;
        const Rect seen = Ink(*text);
        if (seen.width <= 0 || seen.height <= 0 || Inside(seen)) continue;
        found.push_back("text " + PathOf(object) + " '" + text->text + "' " + Describe(seen));
      }
      for (Button* button : SceneManager::Current().FindObjectsOfType<Button>()) {
        const GameObject* object = button->GetGameObject();
        if (!button->IsActiveAndEnabled() || !button->IsInteractable()) continue;
        // A button draws through its target graphic (or its own image): a see-through one is a
        // row's tap area around visible parts, which are checked on their own.
        const Graphic* graphic = button->targetGraphic.Get();
        if (!graphic) graphic = object->GetComponent<Image>();
        if (!graphic || !Visible(object, graphic->color)) continue;
        const Rect seen = Seen(object);
        if (seen.width <= 0 || seen.height <= 0 || Backdrop(seen) || Inside(seen)) continue;
        found.push_back("button " + PathOf(object) + " " + Describe(seen));
      }
    }
    return found;
  }
  // Coin pills (a popup's counter the coins fly to) that cover a screen's title.
  std::vector<std::string> PillsOverTitles() const {
    std::vector<std::pair<std::string, Rect>> pills, titles;
    for (Text* text : SceneManager::Current().FindObjectsOfType<Text>()) {
      const GameObject* object = text->GetGameObject();
      if (!text->IsActiveAndEnabled() || text->text.empty() || !Visible(object, text->color)) continue;
      const GameObject* parent = object->Parent();
      if (object->Name() == "Title") titles.push_back({PathOf(object), Ink(*text)});
      if (parent && parent->Name() == "CoinLabel") pills.push_back({PathOf(parent), Seen(parent)});
    }
    std::vector<std::string> found;
    const auto screenOf = [](const std::string& path) { return path.substr(0, path.find('/', path.find('/', 7) + 1)); };
    for (const auto& [pill, p] : pills)
      for (const auto& [title, t] : titles) {
        // A screen's own pill is drawn under the pop-ups above that screen.
        if (pill.rfind("UIRoot/FixedRoot/", 0) == 0 && screenOf(pill) != screenOf(title)) continue;
        const float w = std::min(p.x + p.width, t.x + t.width) - std::max(p.x, t.x);
        const float h = std::min(p.y + p.height, t.y + t.height) - std::max(p.y, t.y);
        if (w > 0 && h > 0) found.push_back(pill + " covers " + title);
      }
    return found;
  }
  // A word of three or more Latin letters and no digit (names and ids have some) that is not a
  // Roman numeral (the grade names keep theirs).
  static bool HasEnglishWord(const std::string& text) {
    std::string word;
    const auto english = [&] {
      return word.size() >= 3 && word.find_first_of("0123456789") == std::string::npos &&
             word.find_first_not_of("IVXLC") != std::string::npos;
    };
    for (char c : text) {
      if (std::isalnum(static_cast<unsigned char>(c))) {
        word += c;
        continue;
      }
      if (english()) return true;
      word.clear();
    }
    return english();
  }
  // Visible texts a player of this language cannot read: a format's placeholder left in, or, in a
  // language of another script, English (the test ad's own label aside).
  std::vector<std::string> Untranslated() const {
    std::vector<std::string> found;
    const bool otherScript = std::string(GetParam().language) != "English";
    for (Text* text : SceneManager::Current().FindObjectsOfType<Text>()) {
      const GameObject* object = text->GetGameObject();
      if (!text->IsActiveAndEnabled() || text->text.empty() || !Visible(object, text->color)) continue;
      // The test banner's label names the ad network that filled it: a name, written as it is.
      if (object->Parent() && object->Parent()->Parent() && object->Parent()->Parent()->Name() == "TestAdBanner") continue;
      // A mail or web address is written as it is in every language.
      if (text->text.find('@') != std::string::npos || text->text.find("://") != std::string::npos) continue;
      std::string plain = text->text;  // without its colour markup and the player's own name
      if (const std::string& name = game::UserInfoManager::Instance().Data().Name(); !name.empty())
        for (std::size_t at = plain.find(name); at != std::string::npos; at = plain.find(name))
          plain.erase(at, name.size());
      for (std::size_t open = plain.find('<'); open != std::string::npos; open = plain.find('<', open)) {
        const std::size_t close = plain.find('>', open);
        if (close == std::string::npos) break;
        plain.erase(open, close - open + 1);
      }
      const bool placeholder = plain.find("{0}") != std::string::npos || plain.find("{1}") != std::string::npos;
      if (placeholder || (otherScript && HasEnglishWord(plain)))
        found.push_back("text " + PathOf(object) + " '" + text->text + "'");
    }
    return found;
  }
  // A web view's done button, at its toolbar's end.
  static bool WebViewDone(const GameObject* object) {
    return object->Name() == "Done" && object->Parent() && object->Parent()->Name() == "Toolbar";
  }
  // Visible characters no font of the text's chain has: they would show as empty boxes.
  static std::vector<std::string> Tofu() {
    std::vector<std::string> found;
    for (Text* text : SceneManager::Current().FindObjectsOfType<Text>()) {
      const GameObject* object = text->GetGameObject();
      if (!text->IsActiveAndEnabled() || text->text.empty() || !Visible(object, text->color)) continue;
      TextSettings settings;
      settings.font = text->font;
      settings.style = text->fontStyle;
      for (char32_t c : Utf8::Decode(text->text)) {
        // Blanks, joiners, direction marks and variation selectors draw nothing of their own.
        const bool invisible = c <= 0x20 || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
                               (c >= 0x2060 && c <= 0x206F) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF;
        if (invisible || !TextEngine::Default().FontFor(c, settings).empty()) continue;
        std::ostringstream code;
        code << std::hex << std::uppercase << static_cast<uint32_t>(c);
        found.push_back("text " + PathOf(object) + " '" + text->text + "' has no glyph for U+" + code.str());
        break;
      }
    }
    return found;
  }
  // A dialog's corner close (a small button at its panel's top) and the web view's done button sit
  // at the end the text starts from: the right, in a right-to-left language the left.
  std::vector<std::string> ClosesOnTheWrongSide() const {
    std::vector<std::string> found;
    const bool rtl = std::string(GetParam().language) == "Arabic";
    for (Button* button : SceneManager::Current().FindObjectsOfType<Button>()) {
      const GameObject* object = button->GetGameObject();
      const GameObject* panel = object->Parent();
      if (!button->IsActiveAndEnabled() || !panel) continue;
      if (!(object->Name() == "CloseButton" && panel->Name() == "Panel") && !WebViewDone(object)) continue;
      const Rect close = Seen(object), box = Seen(panel);
      if (close.width > 200) continue;  // a wide "Close" button at the bottom, not a corner close
      const bool left = close.x + close.width / 2 < box.x + box.width / 2;
      if (left != rtl) found.push_back("button " + PathOf(object) + (left ? " at the left" : " at the right"));
    }
    return found;
  }
  // Closes, back buttons and the top bars' round buttons take taps on at least 140 x 140 design
  // units, however small they are drawn.
  std::vector<std::string> SmallTargets() const {
    std::vector<std::string> found;
    for (Button* button : SceneManager::Current().FindObjectsOfType<Button>()) {
      const GameObject* object = button->GetGameObject();
      if (!button->IsActiveAndEnabled() || !button->IsInteractable()) continue;
      const GameObject* parent = object->Parent();
      Vector2 size = RectTransform::Of(const_cast<GameObject*>(object))->GetRect().Size();
      if (WebViewDone(object)) {
        // The web view is sized in screen pixels: back to design units.
        const Rect world = RectTransform::Of(const_cast<GameObject*>(object))->WorldRect();
        const float k = std::min(GetParam().shape.width / 1080.0f, GetParam().shape.height / 1920.0f);
        size = {world.width / k, world.height / k};
      }
      const bool close =
          (object->Name() == "CloseButton" && size.x <= 240) || object->Name() == "Close" || WebViewDone(object);
      if (!close && !(parent && parent->Name() == "TopBar")) continue;
      if (size.x < 140 - 0.5f || size.y < 140 - 0.5f)
        found.push_back("button " + PathOf(object) + " taps on " + std::to_string(static_cast<int>(size.x)) + " x " +
                        std::to_string(static_cast<int>(size.y)));
    }
    return found;
  }
  // Where an image's pixels are: its drawing rectangle (a kept aspect draws inside its box), cut by
  // the masks above it.
  static Rect Drawn(const Image& image) {
    RectTransform* rect = image.GetRectTransform();
    const Rect box = rect->WorldRect();
    const Rect local = rect->GetRect();
    if (local.width <= 0 || local.height <= 0) return {box.x, box.y, 0, 0};
    const Rect d = image.DrawingRect();
    const float sx = box.width / local.width, sy = box.height / local.height;
    return Cut({box.x + (d.x - local.x) * sx, box.y + (d.y - local.y) * sy, d.width * sx, d.height * sy},
               image.GetGameObject());
  }
  // Two rectangles share more than a sliver (a few units either way).
  static bool Crossing(const Rect& a, const Rect& b) {
    constexpr float kSliver = 3;
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > kSliver && h > kSliver;
  }
  // A picture over a label hides glyphs, not just the edge of their line: it reaches a third of
  // the way into the line's height.
  static bool Hides(const Rect& picture, const Rect& ink) {
    const float w = std::min(picture.x + picture.width, ink.x + ink.width) - std::max(picture.x, ink.x);
    const float h = std::min(picture.y + picture.height, ink.y + ink.height) - std::max(picture.y, ink.y);
    return w > 3 && h > ink.height / 3;
  }
  static bool Contains(const Rect& outer, const Rect& inner) {
    constexpr float kSlack = 1;
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.width <= outer.x + outer.width + kSlack &&
           inner.y + inner.height <= outer.y + outer.height + kSlack;
  }
  static bool Within(const GameObject* object, const GameObject* ancestor) {
    for (const GameObject* at = object; at; at = at->Parent())
      if (at == ancestor) return true;
    return false;
  }
  static bool Seeable(const Graphic* graphic) {
    return graphic && graphic->IsActiveAndEnabled() && Visible(graphic->GetGameObject(), graphic->color);
  }
  static bool HasInk(const Text* text) { return Seeable(text) && !text->text.empty(); }
  // A button's icon over its own label: the coin that hides a price's first digit. A face or
  // background the label sits on holds the label whole and is not an icon; nor is an icon a label
  // has a plate of its own over (a badge's number on its pill).
  static std::vector<std::string> LabelsUnderIcons(const GameObject* root) {
    std::vector<std::string> found;
    for (Button* button : root->GetComponentsInChildren<Button>()) {
      if (!button->IsActiveAndEnabled()) continue;
      const GameObject* object = button->GetGameObject();
      const std::vector<Image*> images = object->GetComponentsInChildren<Image>();  // in drawing order
      for (Text* text : object->GetComponentsInChildren<Text>()) {
        if (!HasInk(text)) continue;
        const Rect ink = Ink(*text);
        if (ink.width <= 0 || ink.height <= 0) continue;
        for (std::size_t i = 0; i < images.size(); ++i) {
          Image* image = images[i];
          if (!Seeable(image) || Within(text->GetGameObject(), image->GetGameObject())) continue;
          const Rect icon = Drawn(*image);
          if (Contains(icon, ink) || !Hides(icon, ink)) continue;
          const bool plated = std::any_of(images.begin() + i + 1, images.end(), [&](Image* plate) {
            return Seeable(plate) && Within(text->GetGameObject(), plate->GetGameObject()) &&
                   Contains(Drawn(*plate), ink);
          });
          if (plated) continue;
          found.push_back("button " + PathOf(object) + ": " + image->GetGameObject()->Name() + " covers its label '" +
                          text->text + "'");
        }
      }
    }
    return found;
  }
  // What a player reads or taps under an object: the ink of its texts, its buttons.
  struct Solid {
    const GameObject* object;
    Rect rect;
    bool text;
  };
  // A picture board's differences are parts of its picture, under whatever is drawn over it.
  static bool OnABoard(const GameObject* object) { return PathOf(object).find("/Boards/") != std::string::npos; }
  static std::vector<Solid> Solids(const GameObject* root) {
    std::vector<Solid> solids;
    for (Text* text : root->GetComponentsInChildren<Text>())
      if (HasInk(text) && !OnABoard(text->GetGameObject())) solids.push_back({text->GetGameObject(), Ink(*text), true});
    for (Button* button : root->GetComponentsInChildren<Button>()) {
      if (!button->IsActiveAndEnabled() || !button->IsInteractable() || OnABoard(button->GetGameObject())) continue;
      const Graphic* graphic = button->targetGraphic.Get();
      if (!graphic) graphic = button->GetGameObject()->GetComponent<Image>();
      if (Seeable(graphic)) solids.push_back({button->GetGameObject(), Seen(button->GetGameObject()), false});
    }
    return solids;
  }
  // Two objects side by side under one parent whose texts and buttons cross: a shortcut over the
  // buttons it sits beside, a badge over a dot, a later picture over a title. What holds the
  // other whole (a row's tap area around its label, a dim behind a dialog) is not crossing it.
  std::vector<std::string> CrossingSiblings(const GameObject* root) const {
    std::vector<std::string> found;
    for (RectTransform* parentRect : root->GetComponentsInChildren<RectTransform>()) {
      const GameObject* parent = parentRect->GetGameObject();
      if (!parent->ActiveInHierarchy() || parent->ChildCount() < 2) continue;
      const std::vector<GameObject*> children = parent->Children();
      std::vector<std::vector<Solid>> solids;
      for (const GameObject* child : children)
        solids.push_back(child->ActiveInHierarchy() ? Solids(child) : std::vector<Solid>{});
      for (std::size_t i = 0; i < children.size(); ++i)
        for (std::size_t j = i + 1; j < children.size(); ++j) {
          bool reported = false;
          for (const Solid& a : solids[i]) {
            for (const Solid& b : solids[j]) {
              if (Backdrop(a.rect) || Backdrop(b.rect) || Contains(a.rect, b.rect) || Contains(b.rect, a.rect) ||
                  !Crossing(a.rect, b.rect))
                continue;
              found.push_back(PathOf(a.object) + " and " + PathOf(b.object) + " cross");
              reported = true;
              break;
            }
            if (reported) break;
          }
          // A picture drawn later over a title or label it only partly covers.
          for (Image* image : children[j]->ActiveInHierarchy() ? children[j]->GetComponentsInChildren<Image>()
                                                               : std::vector<Image*>{}) {
            if (reported || !Seeable(image) || OnABoard(image->GetGameObject())) continue;
            const Rect drawn = Drawn(*image);
            if (Backdrop(drawn)) continue;
            for (const Solid& a : solids[i]) {
              if (!a.text || Contains(drawn, a.rect) || !Hides(drawn, a.rect)) continue;
              found.push_back(PathOf(image->GetGameObject()) + " is drawn over " + PathOf(a.object));
              reported = true;
              break;
            }
          }
        }
    }
    return found;
  }
  // Cards, rows and panels (nine-slice plates) no wider than the screen: none pokes past its sides.
  std::vector<std::string> WiderThanTheScreen() const {
    std::vector<std::string> found;
    const float width = static_cast<float>(GetParam().shape.width);
    for (Image* image : SceneManager::Current().FindObjectsOfType<Image>()) {
      if (!Seeable(image) || image->type != Image::Type::Sliced) continue;
      const Rect drawn = Drawn(*image);
      if (drawn.width <= 0 || drawn.height <= 0 || Backdrop(drawn)) continue;
      if (drawn.x < -1 || drawn.x + drawn.width > width + 1)
        found.push_back("card " + PathOf(image->GetGameObject()) + " " + Describe(drawn) + " is wider than the screen");
    }
    return found;
  }
  // Buttons of the screen just opened that a banner ad covers (screens under it are dimmed).
  static std::vector<std::string> UnderTheBanner(const std::string& screen) {
    std::vector<std::string> found;
    const GameObject* banner = nullptr;
    for (RectTransform* rect : SceneManager::Current().FindObjectsOfType<RectTransform>())
      if (rect->GetGameObject()->Name() == "Bar" && rect->GetGameObject()->Parent() &&
          rect->GetGameObject()->Parent()->Name() == "TestAdBanner")
        banner = rect->GetGameObject();
    if (!banner || !banner->ActiveInHierarchy()) return found;
    const Rect bar = Seen(banner);
    for (Button* button : SceneManager::Current().FindObjectsOfType<Button>()) {
      const GameObject* object = button->GetGameObject();
      const std::string path = PathOf(object);
      if (!button->IsActiveAndEnabled() || !button->IsInteractable()) continue;
      if (path.find("/" + screen + "/") == std::string::npos && path.find("." + screen + "/") == std::string::npos)
        continue;
      if (path.find("/Viewport/") != std::string::npos) continue;  // a list's row scrolls out from under it
      const Graphic* graphic = button->targetGraphic.Get();
      if (!graphic) graphic = object->GetComponent<Image>();
      if (!graphic || !Visible(object, graphic->color)) continue;
      const Rect r = Seen(object);
      const float w = std::min(r.x + r.width, bar.x + bar.width) - std::max(r.x, bar.x);
      const float h = std::min(r.y + r.height, bar.y + bar.height) - std::max(r.y, bar.y);
      if (w > 0 && h > 0 && !(r.width >= bar.width - 1 && r.height > bar.height))
        found.push_back("button " + path + " under the banner");
    }
    return found;
  }
  // `root`: the screen or sheet just opened, whose own parts must not cover each other (the
  // screens under it are dimmed or hidden).
  void ExpectAllInside(const std::string& screen, const GameObject* root) {
    // As the player sees it: a drawn frame has every canvas laid out over the screen (a canvas
    // given its scaler after it was made takes it at its first drawing).
    scene->DrawFrame();
    for (const std::string& covered : UnderTheBanner(screen)) ADD_FAILURE() << screen << ": " << covered;
    for (const std::string& small : SmallTargets()) ADD_FAILURE() << screen << ": " << small;
    if (root) {
      for (const std::string& covered : LabelsUnderIcons(root)) ADD_FAILURE() << screen << ": " << covered;
      for (const std::string& crossing : CrossingSiblings(root)) ADD_FAILURE() << screen << ": " << crossing;
    } else {
      ADD_FAILURE() << screen << " is not there to check";
    }
    for (const std::string& wide : WiderThanTheScreen()) ADD_FAILURE() << screen << ": " << wide;
    for (const std::string& overlap : PillsOverTitles()) ADD_FAILURE() << screen << ": " << overlap;
    for (const std::string& close : ClosesOnTheWrongSide()) ADD_FAILURE() << screen << ": " << close;
    for (const std::string& text : Untranslated()) ADD_FAILURE() << screen << ": untranslated " << text;
    for (const std::string& text : Tofu()) ADD_FAILURE() << screen << ": " << text;
    // SPOTDIFF_SCREENS_SHOT=DIR: a picture of every screen checked, to look at.
    if (const char* dir = std::getenv("SPOTDIFF_SCREENS_SHOT")) {
      if (auto shot = renderer->Screenshot())
        ImageCodec::SavePng(*shot, std::string(dir) + "/" + CaseName({GetParam(), 0}) + "-" + screen + ".png");
    }
    for (const std::string& outside : Outside()) ADD_FAILURE() << screen << ": " << outside;
  }
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.shape.name << " " << c.language; }

TEST_P(SafeAreaScreensTest, EveryTextAndButtonOfEveryScreenLiesInsideTheSafeArea) {
  game::ViewMgr& views = *Views();
  ExpectAllInside("home", views.GetView<game::MainView>()->GetGameObject());

  // The play screen, as a tap on the home screen's play button opens it.
  GameObject* play = views.GetView<game::MainView>()->GetGameObject()->Find("SafeArea/Content/PlayButton");
  ASSERT_NE(play, nullptr);
  const Rect playRect = RectTransform::Of(play)->WorldRect();
  InputInjector::Tap({playRect.x + playRect.width / 2, playRect.y + playRect.height / 2});
  ASSERT_GE(Until([&] { return views.IsViewShow<game::LevelView>(); }, 120), 0);
  Frames(60);
  ExpectAllInside("play", views.GetView<game::LevelView>()->GetGameObject());

  // Every other screen over the play screen, opened as its callers open it.
  RectTransform* target = RectTransform::Of(views.GetView<game::LevelView>()->GetGameObject());
  const std::map<std::type_index, std::function<void()>> openers{
      {typeid(game::MessageView),
       [&] {
         views.ShowView<game::MessageView>(
             game::MessageViewArgs(game::ILTranslate::Translate(game::ILConsts::Btn_Continue)));
       }},
      {typeid(game::LinkView),
       [&] {
         views.ShowView<game::LinkView>(game::LinkViewArgs(game::ILTranslate::Translate("contact_us"),
                                                           game::ILTranslate::Translate("link_no_app_mail"),
                                                           "support@spotdiff.invalid"));
       }},
      {typeid(game::TipView),
       [&] { views.ShowView<game::TipView>(game::TipViewArgs(game::ILTranslate::Translate(game::ILConsts::Btn_Continue))); }},
      {typeid(game::TutorialView),
       [&] {
         views.ShowView<game::TutorialView>(
             game::TutorialViewArgs(target, true, game::ILTranslate::Translate("tutorial_new_1")));
       }},
  };
  const std::set<std::type_index> shownAlready{typeid(game::MainView), typeid(game::LevelView),
                                               typeid(game::BackgroundView)};
  for (const game::ViewDeclaration& screen : game::ViewMgr::ViewClasses()) {
    if (shownAlready.count(screen.type)) continue;
    if (auto opener = openers.find(screen.type); opener != openers.end()) {
      opener->second();
    } else if (screen.defaultArgs || screen.argsType == typeid(game::NoViewArgs)) {
      views.ShowViewByType(screen.type, {});
    } else {
      ADD_FAILURE() << screen.className << " has no way to open here";
      continue;
    }
    // What opens is seen: a screen, dialog or tip reaches full alpha within its opening (0.3 s).
    const int seen = Until([&] {
      game::ViewBase* view = views.LiveView(screen.type);
      return view && view->IsActived() && FullyShown(view->GetGameObject());
    }, 40);
    EXPECT_GE(seen, 0) << screen.className << " opened but never reached full alpha";
    // A tip is looked at once it has risen, before it closes itself after 1.5 s.
    const bool tip = screen.type == typeid(game::TipView);
    Frames(tip ? 32 : 90);
    game::ViewBase* shown = views.LiveView(screen.type);
    EXPECT_TRUE(shown && shown->IsActived()) << screen.className << " did not open";
    if (tip) EXPECT_TRUE(shown && FullyShown(shown->GetGameObject())) << "the tip faded before its time";
    ExpectAllInside(screen.className, shown ? shown->GetGameObject() : nullptr);
    if (game::ViewBase* view = views.LiveView(screen.type); view && view->IsActived())
      static_cast<game::IView*>(view)->Close();
    Frames(30);
  }
}

// The screens of the phone and its libraries over the home screen, each opened as the framework
// opens it and answered by its own buttons.
TEST_P(SafeAreaScreensTest, EveryPlatformScreenLiesInsideTheSafeArea) {
  using platform::consent::ConsentLibrary;
  using platform::playservices::ReviewLibrary;
  DeviceInfo& device = DeviceInfo::Instance();

  device.SetCountry("DE");
  engine::Forget(mavo::sdk::framework::MavoConsentFlow::Instance().RequestGdpr(std::nullopt, std::nullopt));
  ASSERT_GE(Until([] { return ConsentLibrary::FormShowing(); }, 30), 0) << "no consent form in Germany";
  ExpectSheetSeen(ConsentLibrary::kFormName);
  Frames(2);
  ExpectAllInside("ConsentForm", FindObject(ConsentLibrary::kFormName));
  ConsentLibrary::ManageOptions();
  Frames(2);
  ExpectAllInside("ConsentOptions", FindObject(ConsentLibrary::kFormName));
  ConsentLibrary::ConfirmChoices();
  ASSERT_GE(Until([] { return !ConsentLibrary::FormShowing(); }, 10), 0);

  device.SetAndroidSdk(Permission::kRuntimeNotificationSdk);
  Permission::RequestUserPermission(Permission::kPostNotifications);
  ASSERT_GE(Until([] { return Permission::PromptShowing(); }, 10), 0) << "no notification prompt";
  ExpectSheetSeen(Permission::kPromptName);
  Frames(2);
  ExpectAllInside("NotificationPrompt", FindObject(Permission::kPromptName));
  Permission::AnswerPrompt(false);
  Frames(2);

  mavo::sdk::framework::MavoRating::ShowRating();
  ASSERT_GE(Until([] { return ReviewLibrary::SheetShowing(); }, 60), 0) << "no review sheet";
  ExpectSheetSeen(ReviewLibrary::kSheetName);
  ReviewLibrary::ChooseStars(4);
  Frames(2);
  ExpectAllInside("ReviewSheet", FindObject(ReviewLibrary::kSheetName));
  ReviewLibrary::NotNow();
  ASSERT_GE(Until([] { return !ReviewLibrary::SheetShowing(); }, 10), 0);

  using mavo::sdk::framework::LegacySDKProxy;
  using mavo::sdk::framework::MavoWebview;
  for (const auto& [name, url] : {std::pair{"PrivacyPage", LegacySDKProxy::PrivacyUrl()},
                                  std::pair{"TermsPage", LegacySDKProxy::TermsUrl()}}) {
    MavoWebview::OpenPage(url);
    platform::webview::WebViewObject* view = nullptr;
    ASSERT_GE(Until([&] {
                GameObject* object = FindObject(MavoWebview::ObjectName);
                view = object ? object->GetComponent<platform::webview::WebViewObject>() : nullptr;
                return view && view->IsShowing() && view->Alpha() >= 1;
              }, 120), 0) << name << " did not open";
    EXPECT_FALSE(view->Title().empty()) << name;
    ExpectAllInside(name, FindObject(MavoWebview::ObjectName));
    view->Close();
    Frames(2);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SafeAreaScreensTest, ::testing::ValuesIn(AllCases()), CaseName);

// The kit gallery of `--kit-demo`, each preset dialog and the declarative settings page, whose back
// button and row arrows a right-to-left reader finds mirrored.
// It runs instead of the game, as `spotdiff --kit-demo` does.
class SafeAreaKitTest : public SafeAreaScreensTest {
 protected:
  void Start() override {
    mavo::ui::UIUtils::ResetForTesting();  // the kit remembers the first screen size it read
    app::KitDemoGallery::Register();
    ASSERT_TRUE(engine.Scenes().LoadScene(app::KitDemoGallery::kScene));
    Frames(2);
  }
};

TEST_P(SafeAreaKitTest, TheKitGalleryItsDialogsAndItsSettingsPageLieInsideTheSafeArea) {
  GameObject* galleryObject = FindObject("KitDemo");
  ASSERT_NE(galleryObject, nullptr);
  auto* gallery = galleryObject->GetComponent<app::KitDemoGallery>();
  ExpectAllInside("KitGallery", galleryObject);
  for (int preset = 1; preset <= app::KitDemoGallery::kPresetCount; ++preset) {
    gallery->OpenPreset(preset);
    ASSERT_NE(gallery->OpenDialog(), nullptr) << "preset " << preset;
    Frames(60);  // slid in
    ExpectAllInside("KitPreset" + std::to_string(preset), gallery->OpenDialog()->GetGameObject());
    gallery->OpenDialog()->Close();
    ASSERT_GE(Until([&] { return gallery->OpenDialog() == nullptr; }, 60), 0) << "preset " << preset << " stayed";
  }
  gallery->OpenSettingPage();
  ASSERT_NE(gallery->SettingPage(), nullptr);
  Frames(3);
  ExpectAllInside("KitSettingPage", gallery->SettingPage()->GetGameObject());
  const bool rtl = std::string(GetParam().language) == "Arabic";
  auto* title = gallery->SettingPage()->GetGameObject()->GetComponentInChildren<mavo::ui::v4::UISettingTitle>();
  ASSERT_NE(title, nullptr);
  const Rect back = Seen(title->button->GetGameObject());
  EXPECT_EQ(back.x + back.width / 2 > GetParam().shape.width / 2.0f, rtl) << "the back button is not where reading starts";
  EXPECT_EQ(RectTransform::Of(title->button->GetGameObject())->localScale.x < 0, rtl) << "the back arrow points inwards";
  int arrows = 0;
  for (auto* row : gallery->SettingPage()->GetGameObject()->GetComponentsInChildren<mavo::ui::v4::UISettingItem>()) {
    const auto& on = row->onImage ? row->onImage->sprite : nullptr;
    const auto& off = row->offImage ? row->offImage->sprite : nullptr;
    if (!on || !off || on->Name() != off->Name()) continue;  // a switch
    ++arrows;
    EXPECT_EQ(row->toggle->localScale.x < 0, rtl) << "a row's arrow points against the reading";
  }
  EXPECT_GT(arrows, 0);
  gallery->CloseSettingPage();
}

INSTANTIATE_TEST_SUITE_P(Shapes, SafeAreaKitTest, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
