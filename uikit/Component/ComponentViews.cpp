/*
 * Builds buttons, button parts, text areas, gaps and toggles from their records. Instantiate
 * fetches fonts, sprites and colours through the builders, fills the elements and stores the size
 * that CalculatedWidth and CalculatedHeight report. A button then takes in its parts and gaps
 * through the Add methods, which move them under its node rect, and Show applies the stored size.
 * Sizes that depend on content are read after a forced layout, so the order of writes, rebuilds
 * and reads matters. The toggle sets itself up in Awake instead and changes through SetValue.
 */
#include "uikit/Component/ComponentViews.h"

#include <cxxabi.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/ui/layout/ComponentSchema.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "uikit/Common/UIDefine.h"
#include "uikit/Component/ComponentBuilders.h"
#include "uikit/Root/MavoUIProp.h"

namespace mavo::ui {

// The full name, namespaces included (the engine's own demangler keeps the class name only).
std::string ViewTypeName(const std::type_info& type) {
  int status = 0;
  // The demangler returns a buffer from malloc, so the pointer releases it with free and not
  // delete. If demangling fails, the mangled name is returned instead.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

void SetUpStackGroup(engine::HorizontalOrVerticalLayoutGroup* group) {
  // StackGroupOf gives null for a container without a group, so null is accepted here.
  if (!group) return;
  group->childAlignment = engine::TextAnchor::MiddleCenter;
  // With control, scaling and expansion off, the group only places its children, and the sizes
  // that parts and gaps give themselves stand.
  group->childControlWidth = group->childControlHeight = false;
  group->childScaleWidth = group->childScaleHeight = false;
  group->childForceExpandWidth = group->childForceExpandHeight = false;
}

engine::HorizontalOrVerticalLayoutGroup* StackGroupOf(engine::RectTransform* rect) {
  return rect ? rect->GetGameObject()->GetComponent<engine::HorizontalOrVerticalLayoutGroup>() : nullptr;
}

namespace {

void Layout(engine::RectTransform* rect) {
  // Rebuilds at once instead of waiting for the next layout pass, so that the caller can read the
  // new size on the following line.
  if (rect) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}
engine::RectTransform* RectOf(engine::Component* c) {
  return c ? engine::RectTransform::Of(c->GetGameObject()) : nullptr;
}
void SetSize(engine::RectTransform* rect, float width, float height) {
  if (!rect) return;
  rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
  rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
}
void SetWidth(engine::RectTransform* rect, float width) {
  if (rect) rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
}
void SetHeight(engine::RectTransform* rect, float height) {
  if (rect) rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
}
void MoveInto(engine::Component* view, engine::RectTransform* container) {
  if (view && container) view->GetGameObject()->SetParent(container->GetGameObject());
}
void SetFont(engine::Text* text, const std::string& fontPath) {
  auto font = FontBuilder(&fontPath).GetFont();
  // If no font is found, the text keeps the one it already has.
  if (font && text) text->font = font->family;
}

}  // namespace

void FitTextToLines(engine::Text* text, engine::RectTransform* textRect, float textHeight, float lineHeight, int maxLines) {
  bool fits = textHeight <= lineHeight;
  if (!fits) {
    // Sets the height before the second test, because a text that is still too high must shrink
    // inside this very rectangle. With a line height of 20 and 3 lines the limit is 60: a text of
    // 50 keeps its size, one of 90 is shrunk.
    SetHeight(textRect, lineHeight * maxLines);
    fits = textHeight <= lineHeight * maxLines;
  }
  auto* fitter = text->GetGameObject()->GetComponent<engine::ContentSizeFitter>();
  if (fits) {
    text->resizeTextForBestFit = false;
    // The fitter may take over the height again, since the whole text fits at its own size.
    if (fitter) fitter->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  } else {
    text->resizeTextForBestFit = true;
    // Best fit may only shrink: the current font size is the upper bound.
    text->resizeTextMaxSize = text->fontSize;
    // The fitter has to let go of the height, or it would stretch the rectangle to the full text
    // and undo the limit set above.
    if (fitter) fitter->verticalFit = engine::ContentSizeFitter::FitMode::Unconstrained;
  }
  Layout(textRect);
}

// ---- UIButtonPart

void UIButtonPart::Describe(engine::ComponentSchema& schema) {
  // Pairs a string with each template reference. The strings are separate from the C++ names, so
  // renaming a member does not rename its field.
  schema.Field("rectTransform", &UIButtonPart::rectTransform)
      .Field("nodeRect", &UIButtonPart::nodeRect)
      .Field("nodeHorizontalLayoutGroup", &UIButtonPart::nodeHorizontalLayoutGroup)
      .Field("icon", &UIButtonPart::icon)
      .Field("gapRect", &UIButtonPart::gapRect)
      .Field("textRect", &UIButtonPart::textRect)
      .Field("text", &UIButtonPart::text);
}
SPOTDIFF_COMPONENT(UIButtonPart, "UIButtonPart");

void UIButtonPart::Instantiate(ButtonPartProps* props) {
  if (!props || !props->Text || !text) return;  // a part without text is not supported
  const TextProps& t = *props->Text;
  SetFont(text.Get(), t.FontPath);
  text->fontSize = t.FontSize;
  text->color = ColorBuilder(t.FontColor.get()).GetColor();
  // Restarts the sum, so that a second call does not add to the width of the first.
  _calculatedWidth = 0;
  auto sprite = SpriteBuilder(props->IconImage.get()).GetSprite();
  engine::RectTransform* iconRect = RectOf(icon.Get());
  if (sprite && icon) {
    icon->GetGameObject()->SetActive(true);
    _calculatedWidth += iconRect->Size().x;  // the template's width, before resizing
    icon->sprite = sprite;
    SetSize(iconRect, props->IconWidth, props->IconHeight);
  } else if (icon) {
    // Hides an icon left over from the template or an earlier call; its width is then not counted.
    icon->GetGameObject()->SetActive(false);
  }
  if (gapRect) {
    gapRect->GetGameObject()->SetActive(true);
    _calculatedWidth += props->GapWidth;
    SetWidth(gapRect.Get(), props->GapWidth);
  }
  if (textRect) textRect->GetGameObject()->SetActive(true);
  text->text = TextBuilder(t.Text).GetText();
  engine::RectTransform* textOwn = RectOf(text.Get());
  // The text's width is known only after its content is set and laid out, so the rebuild comes
  // before the read below.
  Layout(textOwn);
  _calculatedWidth += textOwn->Size().x;
  float factor = 1;
  // Shrinks but never enlarges. Icon 30, gap 10 and text 80 make 120; with a Width of 60 the
  // factor is 60 / 120 = 0.5. Width has to be set, since 0 would scale the text to nothing.
  if (_calculatedWidth > t.Width) {
    factor = t.Width / _calculatedWidth;
    if (iconRect) SetSize(iconRect, props->IconWidth * factor, props->IconHeight * factor);
    textOwn->localScale = textOwn->localScale * factor;
  }
  // Gives the rect around the text the scaled size by hand, 80 * 0.5 = 40 in the example above, so
  // that the row reserves what the text really covers.
  SetSize(textRect.Get(), factor * textOwn->Size().x, factor * textOwn->Size().y);
  Layout(nodeRect.Get());
  // After shrinking, this product is exactly the allowed width, 0.5 * 120 = 60; otherwise the
  // factor is 1 and it is the plain sum.
  SetSize(rectTransform.Get(), factor * _calculatedWidth, t.Height);
  Layout(rectTransform.Get());
  _calculatedHeight = t.Height;
}

void UIButtonPart::Show() {
  // Mirrors the row for right-to-left languages. The setting is read here, so a change takes
  // effect at the next Show.
  if (nodeHorizontalLayoutGroup) nodeHorizontalLayoutGroup->reverseArrangement = MavoUIProp::Instance().IsRtl();
}

// ---- UIButton

void UIButton::Describe(engine::ComponentSchema& schema) {
  // nodeLayoutGroup is left out because Instantiate finds or adds it.
  schema.Field("rectTransform", &UIButton::rectTransform)
      .Field("outlineImage", &UIButton::outlineImage)
      .Field("backgroundImage", &UIButton::backgroundImage)
      .Field("button", &UIButton::button)
      .Field("nodeRect", &UIButton::nodeRect);
}
SPOTDIFF_COMPONENT(UIButton, "UIButton");

void UIButton::Instantiate(ButtonProps* props) {
  if (!props) return;
  if (nodeRect) {
    engine::GameObject* node = nodeRect->GetGameObject();
    // A group that is already there is kept whatever the style says, so a repeated call does not
    // add a second one.
    if (!StackGroupOf(nodeRect.Get())) {
      if (props->Style == ButtonStyle::DoubleRow) node->AddComponent<engine::VerticalLayoutGroup>();
      else if (props->Style == ButtonStyle::DoubleColumn) node->AddComponent<engine::HorizontalLayoutGroup>();
    }
    // Looked up again to catch a group just added as well as an existing one; it stays null for
    // styles that have none.
    nodeLayoutGroup = StackGroupOf(nodeRect.Get());
    SetUpStackGroup(nodeLayoutGroup);
  }
  if (backgroundImage) {
    backgroundImage->sprite = SpriteBuilder(props->BackgroundImage.get()).GetSprite();
    backgroundImage->color = ColorBuilder(props->BackgroundColor.get()).GetColor();
  }
  if (outlineImage) {
    outlineImage->sprite = SpriteBuilder(props->OutLineImage.get()).GetSprite();
    outlineImage->color = ColorBuilder(props->OutLineColor.get()).GetColor();
  }
  // Only stored here; the rects get these sizes in Show, which must therefore come after
  // Instantiate.
  _calculatedWidth = props->Width;
  _calculatedHeight = props->Height;
  _outlineWidth = props->OutlineWidth;
  GameObjectBuilder badge(&props->CornerMarkPrefabPath, rectTransform.Get());
  // Without a badge object the block is skipped and the button stays as it is.
  if (engine::GameObject* mark = badge.GetGameObject()) {
    mark->SetParent(rectTransform->GetGameObject());
    engine::RectTransform* markRect = engine::RectTransform::Of(mark);
    // Position and scale are relative to the parent, so both are set after SetParent.
    markRect->anchoredPosition = Vector2Builder(props->CornerMarkPos.get()).GetVector2();
    markRect->localScale = {1, 1, 1};
  }
}

void UIButton::AddFirstButtonPart(UIButtonPart* part) {
  // A null part moves nothing, and the getter then returns null.
  MoveInto(part, nodeRect.Get());
  _firstButtonPart = part;
}
void UIButton::AddSecondButtonPart(UIButtonPart* part) {
  MoveInto(part, nodeRect.Get());
  _secondButtonPart = part;
}
void UIButton::AddHorizontalGap(UIHorizontalGap* gap) { MoveInto(gap, nodeRect.Get()); }
void UIButton::AddVerticalGap(UIVerticalGap* gap) { MoveInto(gap, nodeRect.Get()); }

void UIButton::Show() {
  SetSize(rectTransform.Get(), _calculatedWidth, _calculatedHeight);
  // The outline sticks out on every side: a button of 200 by 60 with an outline of 4 gives 208 by
  // 68.
  SetSize(RectOf(outlineImage.Get()), _calculatedWidth + 2 * _outlineWidth, _calculatedHeight + 2 * _outlineWidth);
  DebugMode();
}

void UIButton::DebugMode() {
  // Overrides the colour from the record, which comes back only when Instantiate runs again.
  if (MavoUIProp::Instance().IsDebug() && backgroundImage) backgroundImage->color = DebugModeConstants::BUTTON_BACKGROUND_COLOR;
}

// ---- UITextArea

void UITextArea::Describe(engine::ComponentSchema& schema) {
  schema.Field("rectTransform", &UITextArea::rectTransform)
      .Field("backgroundImage", &UITextArea::backgroundImage)
      .Field("text", &UITextArea::text);
}
SPOTDIFF_COMPONENT(UITextArea, "UITextArea");

void UITextArea::Instantiate(TextAreaProps* props) {
  if (!props || !text || !rectTransform) return;
  SetFont(text.Get(), props->FontPath);
  text->alignment = static_cast<engine::TextAnchor>(props->Alignment.value_or(0));
  text->color = ColorBuilder(props->FontColor.get()).GetColor();
  // A size below 1 means not given, and the template's font size stays.
  if (props->FontSize >= 1) text->fontSize = props->FontSize;
  text->lineSpacing = props->LineSpacing;
  text->text = "TEXT";
  const float oneLine = text->PreferredHeight();
  const float spacing = text->lineSpacing;
  text->text = TextBuilder(props->Text).GetText();
  const float textHeight = text->PreferredHeight();
  const float textWidth = text->PreferredWidth();
  const float areaWidth = rectTransform->Size().x;
  // The measured line height serves to fit the text; the height of the area further down uses
  // LineHeight from the record instead.
  const float lineHeight = oneLine * spacing;
  engine::RectTransform* textRect = RectOf(text.Get());
  FitTextToLines(text.Get(), textRect, textHeight, lineHeight, props->MaxLines);
  // Estimates the lines from the text's width: 500 over an area of 200 is 2.5, so 3 lines. With
  // MaxLines 2 and a LineHeight of 30 the area becomes 2 * 30 = 60 high.
  const double ceiling = std::ceil(static_cast<double>(textWidth) / areaWidth);
  // Converting an infinite or NaN value to int is undefined in C++, so a division by a zero width
  // is caught before the cast.
  const int lines = std::isfinite(ceiling) ? static_cast<int>(ceiling) : INT_MIN;
  SetHeight(rectTransform.Get(), props->LineHeight * static_cast<float>(std::min(props->MaxLines, lines)));
  // Read back from the rect after the resize, so the parent is told the size actually in place.
  _calculatedWidth = rectTransform->Size().x;
  _calculatedHeight = rectTransform->Size().y;
}

void UITextArea::DebugMode() {
  if (MavoUIProp::Instance().IsDebug() && backgroundImage) backgroundImage->color = DebugModeConstants::TITLE_BACKGROUND_COLOR;
}

// ---- gaps

void UIHorizontalGap::Instantiate(HorizontalGapProps* props) {
  // A missing record gives a gap of width 0.
  _calculatedWidth = props ? props->Width : 0;
  rectTransform = engine::RectTransform::Of(GetGameObject());
  rectTransform->localScale = {1, 1, 1};
  SetWidth(rectTransform, _calculatedWidth);
}

void UIVerticalGap::Instantiate(VerticalGapProps* props) {
  _calculatedHeight = props ? props->Height : 0;
  rectTransform = engine::RectTransform::Of(GetGameObject());
  rectTransform->localScale = {1, 1, 1};
  SetHeight(rectTransform, _calculatedHeight);
}

// ---- UIToggle

void UIToggle::Describe(engine::ComponentSchema& schema) {
  schema.Field("rectTransform", &UIToggle::rectTransform)
      .Field("btnTrigger", &UIToggle::btnTrigger)
      .Field("objectOn", &UIToggle::objectOn)
      .Field("objectOff", &UIToggle::objectOff);
}
SPOTDIFF_COMPONENT(UIToggle, "UIToggle");

void UIToggle::Awake() {
  // The listener captures this, so the toggle has to live as long as the button can still call it.
  if (btnTrigger) btnTrigger->onClick.AddListener([this] { OnClickTrigger(); });
  Init(true);
}

void UIToggle::Init(bool autoHideTrigger) {
  // The value is false from the start, so on the first run no handler is called, but the on and
  // off images are brought into line.
  SetValue(false);
  // Makes the trigger's image transparent instead of deactivating the object, so the trigger stays
  // active.
  if (autoHideTrigger && btnTrigger)
    if (auto* image = btnTrigger->GetGameObject()->GetComponent<engine::Image>()) image->color = {1, 1, 1, 0};
}

void UIToggle::SetValue(bool value) {
  // The handler runs before the value is stored: inside it Value() still returns the old state and
  // the argument carries the new one. A handler must not set the same new value again, as that
  // would call it anew. Setting an unchanged value calls nothing but still refreshes the images.
  if (value != _value && OnValueChanged) OnValueChanged(value);
  _value = value;
  if (objectOn) objectOn->GetGameObject()->SetActive(value);
  if (objectOff) objectOff->GetGameObject()->SetActive(!value);
}

}  // namespace mavo::ui
