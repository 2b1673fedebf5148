#include "engine/ui/SystemSheet.h"

#include <algorithm>
#include <memory>

#include "engine/assets/AssetCatalogue.h"
#include "engine/i18n/LocalizationTable.h"
#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace engine::sheet {
namespace {

constexpr Color kCard = Color::FromRgba8(0xF7, 0xFB, 0xFF);
constexpr Color kBorder = Color::FromRgba8(0xD6, 0xE6, 0xF5);
constexpr Color kPrimary = Color::FromRgba8(0x43, 0xC4, 0x63);
constexpr Color kSecondary = Color::FromRgba8(0xFF, 0x9F, 0x43);
constexpr Color kLocked = Color::FromRgba8(0xB8, 0xC4, 0xD6);

// The rounded nine-slice of the packaged interface, when the catalogue has it (tests may run without).
// Every card, button and switch of every sheet draws it: it is decoded once per catalogue and kept,
// since a synchronous load gives its reference back and each sheet would read the file again.
std::shared_ptr<Sprite> Rounded() {
  struct Kept {
    std::weak_ptr<const void> catalogue;
    std::shared_ptr<Sprite> sprite;
  };
  static Kept kept;
  AssetCatalogue& catalogue = AssetCatalogue::Default();
  const std::weak_ptr<const void> life = catalogue.Life();
  const bool same = !kept.catalogue.owner_before(life) && !life.owner_before(kept.catalogue) && !life.expired();
  if (same && kept.sprite) return kept.sprite;
  kept = {};
  if (!catalogue.Find("UI/Rounded")) return nullptr;
  auto sprite = catalogue.LoadAsset<Sprite>("UI/Rounded");
  if (sprite) kept = {life, sprite};
  return sprite;
}

Image* RoundedImage(GameObject* object, Color color) {
  auto* image = object->AddComponent<Image>();
  if (auto sprite = Rounded()) {
    image->sprite = std::move(sprite);
    image->type = Image::Type::Sliced;
  }
  image->color = color;
  return image;
}

RectTransform* Place(GameObject* object, Vector2 size, Vector2 pos) {
  auto* rect = object->GetOrAddComponent<RectTransform>();
  rect->sizeDelta = size;
  rect->anchoredPosition = pos;
  return rect;
}

}  // namespace

std::string Translate(std::string_view term, std::string_view english) {
  const LocalizationTable& table = LocalizationTable::Instance();
  if (auto text = table.IsLoaded() ? table.GetTranslation(term) : std::nullopt; text && !text->empty()) return *text;
  return std::string(english);
}

bool RightToLeft() { return LocalizationTable::Instance().IsRight2Left(); }

Color Ink() { return Color::FromRgba8(0x24, 0x33, 0x5A); }
Color InkSoft() { return Color::FromRgba8(0x5B, 0x6B, 0x8C); }

GameObject* CreateOverlay(std::string name, float dim) {
  GameObject* root = GameObject::Create(std::move(name));
  DontDestroyOnLoad(root);
  auto* rect = root->GetOrAddComponent<RectTransform>();
  rect->SetAnchors({0, 0}, {1, 1});
  rect->sizeDelta = {0, 0};
  root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
  auto* scaler = root->AddComponent<CanvasScaler>();
  scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
  // At the screen's scale from the start (the canvas laid itself out before it had a scaler), so
  // what runs before the next draw (a scroll view's bounds, taps) sees the sheet as it is drawn.
  root->GetComponent<Canvas>()->UpdateRootLayout();
  // Also takes every tap on the game below.
  root->AddComponent<Image>()->color = Color{0, 0, 0, dim};
  return root;
}

GameObject* AddCard(GameObject* parent, std::string name, Vector2 size, Vector2 pos) {
  GameObject* border = GameObject::Create(std::move(name), parent);
  Place(border, size, pos);
  RoundedImage(border, kBorder);
  GameObject* face = GameObject::Create("Face", border);
  auto* rect = face->GetOrAddComponent<RectTransform>();
  rect->SetAnchors({0, 0}, {1, 1});
  rect->sizeDelta = {-6, -6};
  RoundedImage(face, kCard)->raycastTarget = false;
  return border;
}

Image* AddRect(GameObject* parent, std::string name, Vector2 size, Vector2 pos, Color color) {
  GameObject* object = GameObject::Create(std::move(name), parent);
  Place(object, size, pos);
  auto* image = object->AddComponent<Image>();
  image->color = color;
  return image;
}

Image* AddIcon(GameObject* parent, std::string name, std::string_view key, Vector2 size, Vector2 pos) {
  GameObject* object = GameObject::Create(std::move(name), parent);
  Place(object, size, pos);
  auto* image = object->AddComponent<Image>();
  AssetCatalogue& catalogue = AssetCatalogue::Default();
  if (catalogue.Find(key)) image->sprite = catalogue.LoadAsset<Sprite>(key);
  image->preserveAspect = true;
  image->raycastTarget = false;
  return image;
}

Text* AddLabel(GameObject* parent, std::string name, std::string text, int size, Vector2 box, Vector2 pos, bool bold,
               TextAnchor alignment) {
  GameObject* object = GameObject::Create(std::move(name), parent);
  Place(object, box, pos);
  auto* label = object->AddComponent<Text>();
  label->text = std::move(text);
  label->fontSize = size;
  label->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
  label->alignment = alignment;
  label->color = Ink();
  label->resizeTextForBestFit = true;
  label->resizeTextMaxSize = size;
  label->resizeTextMinSize = size * 7 / 10;
  label->visualOrder = RightToLeft();
  label->raycastTarget = false;
  if (!bold) WrapBeforeShrinking(label);
  return label;
}

void WrapBeforeShrinking(Text* label) {
  const Vector2 box = label->GetRectTransform()->GetRect().Size();
  if (box.x <= 0 || box.y <= 0) return;
  // Best fit would shrink a sentence of two lines onto one, down to 70%: a little (to 85%) is
  // fine, to keep a word or two from a line of their own; beyond, full size on its lines reads better.
  if (label->Measure(label->fontSize, 0, false).x * 0.85f <= box.x * 0.96f) return;
  // With room to spare, so a text drawn at another density than it was measured at is never cut.
  const float height = label->Measure(label->fontSize, box.x * 0.96f, true).y;
  if (height + label->fontSize * 0.5f <= box.y) label->resizeTextForBestFit = false;
}

Button* AddButton(GameObject* parent, std::string name, std::string label, ButtonStyle style, Vector2 size, Vector2 pos,
                  std::function<void()> onClick) {
  GameObject* object = GameObject::Create(std::move(name), parent);
  Place(object, size, pos);
  auto* button = object->AddComponent<Button>();
  Color face = kCard, ink = Ink();
  if (style == ButtonStyle::Primary) face = kPrimary, ink = Color::White();
  if (style == ButtonStyle::Secondary) face = kSecondary, ink = Color::White();
  Image* image = RoundedImage(object, face);
  if (style == ButtonStyle::Plain) image->color = Color{face.r, face.g, face.b, 0};
  button->targetGraphic = Ref<Graphic>(image);
  Text* text = AddLabel(object, "Label", std::move(label), style == ButtonStyle::Plain ? 40 : 48,
                        {size.x - 40, size.y - 16}, {0, 0}, style != ButtonStyle::Plain);
  text->color = style == ButtonStyle::Plain ? InkSoft() : ink;
  if (onClick) button->onClick.AddListener(std::move(onClick));
  return button;
}

Toggle* AddSwitch(GameObject* parent, std::string name, std::string label, bool on, Vector2 size, Vector2 pos) {
  GameObject* row = GameObject::Create(std::move(name), parent);
  Place(row, size, pos);
  const bool rtl = RightToLeft();
  const float knobX = size.x / 2 - 70;
  const float trackX = rtl ? -knobX : knobX;
  AddLabel(row, "Label", std::move(label), 36, {size.x - 200, size.y}, {rtl ? 80.0f : -80.0f, 0}, false,
           rtl ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft);
  GameObject* track = GameObject::Create("Switch", row);
  Place(track, {120, 64}, {trackX, 0});
  Image* back = RoundedImage(track, kLocked);
  GameObject* mark = GameObject::Create("On", track);
  auto* markRect = mark->GetOrAddComponent<RectTransform>();
  markRect->SetAnchors({0, 0}, {1, 1});
  markRect->sizeDelta = {0, 0};
  Image* onFace = RoundedImage(mark, kPrimary);
  onFace->raycastTarget = false;
  // The knob says the state by its place too, not by colour alone: at the end when on.
  GameObject* knob = GameObject::Create("Knob", track);
  RoundedImage(knob, Color::White())->raycastTarget = false;
  auto* knobRect = Place(knob, {52, 52}, {0, 0});
  const auto placeKnob = [knob = Ref<RectTransform>(knobRect)](bool isOn) {
    if (RectTransform* rect = knob.Get()) rect->anchoredPosition = {isOn ? 28.0f : -28.0f, 0};
  };
  auto* toggle = track->AddComponent<Toggle>();
  toggle->targetGraphic = Ref<Graphic>(back);
  toggle->graphic = Ref<Graphic>(onFace);
  toggle->onValueChanged.AddListener(placeKnob);
  // The whole row takes the tap (at least 140 high), not only the small track.
  GameObject* hit = GameObject::Create("TapArea", track);
  Place(hit, {size.x, std::max(size.y, 140.0f)}, {-trackX, 0});
  hit->AddComponent<Image>()->color = Color{1, 1, 1, 0};
  toggle->SetIsOnWithoutNotify(on);
  placeKnob(on);
  return toggle;
}

}  // namespace engine::sheet
