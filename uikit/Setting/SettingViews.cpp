/*
 * Implements the components of the settings page, which copy values from the props records into
 * texts, images and rectangles. Items and groups build up their height piece by piece in a running
 * total, and Show applies that total at the end. A parent reads a child's height at the moment the
 * child is added, so the work runs from the inside out: finish an item, add it to its group,
 * finish the group, add it to the content. The content then compares its height with the room on
 * screen to decide whether it scrolls. Clicks travel back through listeners that call the stored
 * handlers.
 */
#include "uikit/Setting/SettingViews.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/layout/ComponentSchema.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "uikit/Common/UIDefine.h"
#include "uikit/Component/ComponentBuilders.h"
#include "uikit/Component/ComponentViews.h"
#include "uikit/Root/MavoUIProp.h"
#include "uikit/Util/UIUtils.h"

namespace mavo::ui::v4 {

namespace {

using Axis = engine::RectTransform::Axis;

// Texts the rows create themselves: ink on the light cards.
constexpr engine::Color kRowTextColor = engine::Color::FromRgba8(0x24, 0x33, 0x5A);
constexpr engine::Color kDescTextColor = engine::Color::FromRgba8(0x5B, 0x6B, 0x8C);

// Runs the layout at once, for callers that read a size on the next line.
void Layout(engine::RectTransform* rect) {
  if (rect) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}
// This and the two setters below accept null and do nothing, so callers can pass an unset field or
// the result of RectOf unchecked.
void SetWidth(engine::RectTransform* rect, float width) {
  if (rect) rect->SetSizeWithCurrentAnchors(Axis::Horizontal, width);
}
void SetHeight(engine::RectTransform* rect, float height) {
  if (rect) rect->SetSizeWithCurrentAnchors(Axis::Vertical, height);
}
void SetSize(engine::RectTransform* rect, float width, float height) {
  SetWidth(rect, width);
  SetHeight(rect, height);
}
engine::RectTransform* RectOf(engine::Component* c) {
  return c ? engine::RectTransform::Of(c->GetGameObject()) : nullptr;
}
// Without a parent the view stays where it is.
void MoveInto(engine::Component* view, engine::RectTransform* parent) {
  if (view && parent) view->GetGameObject()->SetParent(parent->GetGameObject());
}
void SetActive(engine::Component* c, bool active) {
  if (c) c->GetGameObject()->SetActive(active);
}
// A scene object with its layout rectangle at scale one.
engine::RectTransform* NewRect(const char* name, engine::GameObject* parent) {
  engine::RectTransform* rect = engine::RectTransform::Of(engine::GameObject::Create(name, parent));
  rect->localScale = {1, 1, 1};
  return rect;
}
// A row that lays its children out one after another, neither sizing nor stretching them.
engine::HorizontalLayoutGroup* AddRowLayout(engine::RectTransform* rect, engine::TextAnchor alignment) {
  auto* group = rect->GetGameObject()->AddComponent<engine::HorizontalLayoutGroup>();
  SetUpStackGroup(group);
  group->childAlignment = alignment;
  return group;
}
bool IsRtl() { return MavoUIProp::Instance().IsRtl(); }
engine::TextAnchor ReadingSide() { return IsRtl() ? engine::TextAnchor::MiddleRight : engine::TextAnchor::MiddleLeft; }

}  // namespace

engine::Color ToColor(Color32 c) { return engine::Color::FromRgba8(c.r, c.g, c.b, c.a); }

// Fills the text and sets the container's height to the lines it needs, up to MaxLines. The
// container must have its width before the call, because the line count is worked out from it.
void FitText(engine::RectTransform* container, engine::Text* text, const TextAreaProps& props) {
  if (!container || !text) return;
  if (auto font = FontBuilder(&props.FontPath).GetFont()) text->font = font->family;
  text->fontSize = props.FontSize;
  text->lineSpacing = props.LineSpacing;
  // A short placeholder gives the height of a single line. Font, size and spacing have to be set
  // before this, and the real text goes in before the other measurements.
  text->text = "TEXT";
  const float lineHeight = text->PreferredHeight() * text->lineSpacing;
  text->text = props.Text;
  const float preferredHeight = text->PreferredHeight();
  const float preferredWidth = text->PreferredWidth();
  const float containerWidth = container->Size().x;
  engine::RectTransform* own = RectOf(text);
  FitTextToLines(text, own, preferredHeight, lineHeight, props.MaxLines);
  // An empty text takes no line; a zero-wide container would make the count infinite.
  const float ratio = containerWidth > 0 ? preferredWidth / containerWidth : 0;
  // For example, a preferred width of 2300 in a container 1000 wide gives 2.3, rounded up to 3
  // lines. With MaxLines 2 and LineHeight 58 the container becomes 2 * 58 = 116 high.
  const int lines = static_cast<int>(std::ceil(ratio));
  SetHeight(container, props.LineHeight * static_cast<float>(std::min(props.MaxLines, lines)));
}

// ---- UISetting

void UISetting::Describe(engine::ComponentSchema& schema) {
  schema.Field("rectTransform", &UISetting::rectTransform)
      .Field("root", &UISetting::root)
      .Field("background", &UISetting::background)
      .Field("settingsTitle", &UISetting::settingsTitle)
      .Field("nodeRect", &UISetting::nodeRect);
}
SPOTDIFF_COMPONENT(UISetting, "UISetting");

// Works from the screen and its safe area alone; the record is not read. A screen size of zero
// leaves the rectangle alone, as the divisions below need real values.
void UISetting::UpdateLayout(const SettingProps&) {
  if (!rectTransform) return;
  const float screenW = static_cast<float>(UIUtils::GetScreenWidth());
  const float screenH = static_cast<float>(UIUtils::GetScreenHeight());
  if (screenW <= 0 || screenH <= 0) return;
  // Factor from screen pixels to design units. A screen whose width-to-height ratio reaches
  // DEVICES_ASPECT_RATIO is scaled by its height, a narrower one by its width.
  const float scale = screenW / screenH >= UIDefine::DEVICES_ASPECT_RATIO ? UIDefine::PAD_SCREEN_DESIGN_HEIGHT / screenH
                                                                          : UIDefine::PHONE_SCREEN_DESIGN_WIDTH / screenW;
  const engine::Rect safe = UIUtils::GetDeviceSafeArea();
  // The safe area is measured from the bottom: on a screen 2400 high, with y 60 and height 2220,
  // the top inset is 2400 - 2280 = 120.
  const float topInset = screenH - (safe.y + safe.height);
  // The page's height runs from the bottom of the screen to the top of the safe area, so only the
  // top inset is cut off. For a rectangle anchored at its centre, moving down by half the inset
  // keeps the bottom edge in place: inset 120 at scale 0.5 gives -30.
  rectTransform->anchoredPosition = {0, -scale * topInset / 2};
  SetSize(rectTransform.Get(), scale * safe.width, scale * (safe.y + safe.height));
}

void UISetting::AddTitle(UISettingTitle* title) { MoveInto(title, root.Get()); }
void UISetting::AddContent(UISettingContent* content) { MoveInto(content, root.Get()); }
void UISetting::Dispose() { engine::Destroy(GetGameObject()); }

// ---- UISettingTitle

void UISettingTitle::Describe(engine::ComponentSchema& schema) {
  schema.Field("rectTransform", &UISettingTitle::rectTransform)
      .Field("text", &UISettingTitle::text)
      .Field("backgroundImage", &UISettingTitle::backgroundImage)
      .Field("button", &UISettingTitle::button);
}
SPOTDIFF_COMPONENT(UISettingTitle, "UISettingTitle");

void UISettingTitle::Instantiate(SettingTitleProps* props) {
  if (!props) return;
  // The page is built once: the handler it was built with stays.
  if (button && props->BackHandler) button->onClick.AddListener(props->BackHandler);
  if (text) {
    text->text = props->Text;
    // If no font is found, the text keeps the one it has.
    if (auto font = FontBuilder(&props->FontPath).GetFont()) text->font = font->family;
    text->fontSize = props->Fontsize;
    if (props->Fontsize > 0) text->color = ToColor(props->FontColor);
  }
  if (backgroundImage) {
    backgroundImage->sprite = SpriteBuilder(props->BackgroundImage.get()).GetSprite();
    backgroundImage->color = ToColor(props->BackgroundImageColor);
  }
  // The back button sits where reading starts and points out of the page: mirrored for a
  // right-to-left reader, as the rows are.
  if (engine::Button* back = button.Get(); back && IsRtl()) {
    engine::RectTransform* rect = engine::RectTransform::Of(back->GetGameObject());
    // An anchor at 0 moves to 1, and an offset of 60 becomes -60. Both anchors are taken from
    // anchorMin.x, so the button ends up anchored to one point across. Every step flips the
    // present value, so a second call would turn the button back.
    rect->anchorMin.x = rect->anchorMax.x = 1 - rect->anchorMin.x;
    rect->anchoredPosition.x = -rect->anchoredPosition.x;
    rect->localScale.x = -rect->localScale.x;
  }
}

// ---- UISettingContent

void UISettingContent::Describe(engine::ComponentSchema& schema) {
  schema.Field("rectTrans", &UISettingContent::rectTrans)
      .Field("scrollRect", &UISettingContent::scrollRect)
      .Field("node", &UISettingContent::node);
}
SPOTDIFF_COMPONENT(UISettingContent, "UISettingContent");

// Fields that are already set are kept; the others fall back to the components on this object.
void UISettingContent::Awake() {
  if (!rectTrans) rectTrans = engine::Ref<engine::RectTransform>(engine::RectTransform::Of(GetGameObject()));
  if (!scrollRect) scrollRect = engine::Ref<engine::ScrollRect>(GetGameObject()->GetComponent<engine::ScrollRect>());
}

// Counts the height as it is now; if the child grows later, the total does not follow. Children
// should therefore have their final size before they are added.
void UISettingContent::Add(engine::Component* child, float height) {
  if (!child) return;
  MoveInto(child, node.Get());
  _calculatedHeight += height;
}
// The height is worked out before Add can test for null, hence the check here and in the two
// methods below.
void UISettingContent::AddItemGroup(UISettingItemGroup* group) { Add(group, group ? group->CalculatedHeight() : 0); }
void UISettingContent::AddVerticalGap(UIVerticalGap* gap) { Add(gap, gap ? gap->CalculatedHeight() : 0); }
void UISettingContent::AddVersion(UISettingVersion* version) { Add(version, version ? version->CalculatedHeight() : 0); }

void UISettingContent::InitLayout() {
  if (!rectTrans) return;
  switch (UIUtils::GetDeviceType()) {
    case DeviceType::Pad: {
      const float design = UIUtils::GetDesignResolution().x;
      // The width keeps the proportion of 1204 to the design width: a design width of 2000 and a
      // fixed width of 1000 give 602. A design width of zero would divide by zero, so the width is
      // then left as it is.
      if (design > 0) SetWidth(rectTrans.Get(), UIUtils::GetFixedResolution().x * 1204 / design);
      break;
    }
    case DeviceType::Phone: SetWidth(rectTrans.Get(), 1084); break;
    case DeviceType::None: break;
  }
}

// Decides whether the content scrolls. Call it once all children are in and after SetSafeOffset,
// which moves the top edge and stores the bottom offset used here.
void UISettingContent::SetBottomInfo() {
  if (!rectTrans || !node) return;
  // Without this the height read below could be from before the last children were added.
  Layout(node.Get());
  const float contentHeight = node->Size().y;
  // The room left is the design height less the top edge's offset and 224. With a design height of
  // 1920 and an offset of -200 that is 1496, so content of 1400 fits and content of 1600 scrolls.
  const float limit = UIUtils::GetDesignResolution().y - std::fabs(rectTrans->offsetMax().y) - 224;
  const bool fits = contentHeight <= limit;
  // Only content that is too tall has its bottom edge moved to the stored offset; content that
  // fits keeps its rectangle and has vertical scrolling turned off.
  if (!fits) rectTrans->SetOffsetMin({rectTrans->offsetMin().x, _botOffset});
  if (scrollRect) scrollRect->vertical = !fits;
  if (OnCheckRange) OnCheckRange(fits);
}

// The top is subtracted from the current position, so repeated calls add up. The bottom is only
// stored and takes effect in SetBottomInfo.
void UISettingContent::SetSafeOffset(float top, float bottom) {
  if (rectTrans) rectTrans->anchoredPosition.y -= top;
  _botOffset = bottom;
}

// ---- UISettingItemGroup

void UISettingItemGroup::Describe(engine::ComponentSchema& schema) {
  schema.Field("rectTransform", &UISettingItemGroup::rectTransform)
      .Field("backgroundImage", &UISettingItemGroup::backgroundImage)
      .Field("titleRectTransform", &UISettingItemGroup::titleRectTransform)
      .Field("titleText", &UISettingItemGroup::titleText)
      .Field("descRectTransform", &UISettingItemGroup::descRectTransform)
      .Field("descText", &UISettingItemGroup::descText)
      .Field("nodeRect", &UISettingItemGroup::nodeRect)
      .Field("verticalNode", &UISettingItemGroup::verticalNode);
}
SPOTDIFF_COMPONENT(UISettingItemGroup, "UISettingItemGroup");

void UISettingItemGroup::Instantiate(SettingItemGroupProps* props) {
  if (!props) return;
  if (backgroundImage) backgroundImage->sprite = SpriteBuilder(props->BackgroundImage.get()).GetSprite();
  // Only remembered here; Show applies it.
  _calculatedWidth = props->Width;
}

// Adds the title's height to the group's total, so a second call would count it twice. HideTitle
// adds and removes nothing.
void UISettingItemGroup::ShowTitle(const SettingItemGroupProps& props) {
  if (!titleRectTransform) return;
  titleRectTransform->GetGameObject()->SetActive(true);
  SetSize(titleRectTransform.Get(), props.TitleWidth, props.TitleHeight);
  if (titleText) {
    titleText->text = props.Title;
    if (props.TitleFont) titleText->font = props.TitleFont->family;
    titleText->fontSize = props.TitleFontsize;
    // Holds until Show sets the side where reading starts.
    titleText->alignment = engine::TextAnchor::MiddleLeft;
  }
  _calculatedHeight += titleRectTransform->Size().y;
}

void UISettingItemGroup::HideTitle() {
  if (titleRectTransform) titleRectTransform->GetGameObject()->SetActive(false);
}

void UISettingItemGroup::ShowFooter(const TextAreaProps& footer) {
  if (!descRectTransform) return;
  descRectTransform->GetGameObject()->SetActive(true);
  // Sets the container's height, so it must come before that height is added to the total.
  FitText(descRectTransform.Get(), descText.Get(), footer);
  SetWidth(RectOf(descText.Get()), footer.Width);
  _calculatedHeight += descRectTransform->Size().y;
}

void UISettingItemGroup::HideFooter() {
  if (descRectTransform) descRectTransform->GetGameObject()->SetActive(false);
}

// Adds the line as the next child of nodeRect, so call it between the AddChild calls of the two
// items it separates.
void UISettingItemGroup::ShowSplitLine(const SettingItemGroupProps& props) {
  if (!nodeRect) return;
  engine::RectTransform* line = NewRect("split_line_node", nodeRect->GetGameObject());
  // The row has no height, so the line adds nothing to the group's totals. With a width of 1080
  // and a line of 1040 aligned right, 40 stay free on the left.
  SetSize(line, props.Width, 0);
  AddRowLayout(line, engine::TextAnchor::MiddleRight);
  engine::RectTransform* image = NewRect("split_line", line->GetGameObject());
  SetSize(image, props.SplitLineWidth, props.SplitLineHeight);
  auto* picture = image->GetGameObject()->AddComponent<engine::Image>();
  picture->sprite = SpriteBuilder(props.SplitLineImage.get()).GetSprite();
  // The line takes no touches, so they reach what lies beneath it.
  picture->raycastTarget = false;
}

// Reads the item's height now, so the item must have all its pieces. The height goes into two
// sums: _nodeRectHeight covers the items alone, _calculatedHeight also the title and footer.
void UISettingItemGroup::AddChild(UISettingItem* item) {
  if (!item) return;
  MoveInto(item, nodeRect.Get());
  _nodeRectHeight += item->CalculatedHeight();
  _calculatedHeight += item->CalculatedHeight();
}

// Call last, since it applies the sums as they stand. A title of 134 and two items of 196 give 392
// for nodeRect and 526 for the group.
void UISettingItemGroup::Show() {
  const engine::TextAnchor side = ReadingSide();
  if (titleText) titleText->alignment = side;
  if (descText) descText->alignment = side;
  SetHeight(nodeRect.Get(), _nodeRectHeight);
  SetHeight(RectOf(verticalNode.Get()), _calculatedHeight);
  SetSize(rectTransform.Get(), _calculatedWidth, _calculatedHeight);
}

// ---- UISettingItem

void UISettingItem::Describe(engine::ComponentSchema& schema) {
  schema.Field("rectTransform", &UISettingItem::rectTransform)
      .Field("backgroundImage", &UISettingItem::backgroundImage)
      .Field("button", &UISettingItem::button)
      .Field("verticalGroupRectTransform", &UISettingItem::verticalGroupRectTransform)
      .Field("verticalGroup", &UISettingItem::verticalGroup)
      .Field("IsRTLLayout", &UISettingItem::IsRTLLayout);
}
SPOTDIFF_COMPONENT(UISettingItem, "UISettingItem");

// Copies what later clicks and Show need, so the item does not go back to the record for them.
// Each call adds another click listener, and two listeners would flip the state twice per click.
void UISettingItem::Instantiate(SettingItemProps* props) {
  if (!props) return;
  _calculatedWidth = props->Width;
  _checked = props->Checked;
  _itemHandler = props->ItemHandler;
  // The listener holds a Ref and tests it on each click, so it does nothing once the view can no
  // longer be reached.
  if (button) button->onClick.AddListener([self = engine::Ref<UISettingItem>(this)] {
    if (UISettingItem* item = self.Get()) item->OnClick();
  });
}

// The state and the images are updated before the handler runs, so the handler finds the item
// already showing the value it is given.
void UISettingItem::OnClick() {
  _checked = !_checked;
  UpdateCheckedState(_checked);
  if (_itemHandler) _itemHandler(_checked);
}

// An empty rectangle that the parent's layout treats as a child, which makes it a spacer. Returns
// null without a parent.
engine::RectTransform* UISettingItem::Gap(const char* name, engine::GameObject* parent, float width, float height) {
  if (!parent) return nullptr;
  engine::RectTransform* gap = NewRect(name, parent);
  SetSize(gap, width, height);
  return gap;
}

// Vertical gaps count towards the item's height; the gaps inside a row do not.
void UISettingItem::AddNodeGap(float height) {
  if (!verticalGroupRectTransform) return;
  Gap("node_gap", verticalGroupRectTransform->GetGameObject(), 0, height);
  _calculatedHeight += height;
}

// Must come before the icon, title and toggle steps, which do nothing while horizontalNode is
// null. The pieces stand in the row in the order in which they are added.
void UISettingItem::AddHorizontalNode(const SettingItemProps& props) {
  if (!verticalGroupRectTransform) return;
  engine::RectTransform* line = NewRect("horizontal_node", verticalGroupRectTransform->GetGameObject());
  SetSize(line, props.HorizontalGroupWidth, props.HorizontalGroupHeight);
  horizontalNode = AddRowLayout(line, engine::TextAnchor::MiddleCenter);
  _calculatedHeight += props.HorizontalGroupHeight;
}

void UISettingItem::AddIconLeftGap(const SettingItemProps& props) {
  if (horizontalNode) Gap("icon_left_gap", horizontalNode->GetGameObject(), props.IconMarginLeft, 0);
}

void UISettingItem::AddIconImage(const SettingItemProps& props) {
  if (!horizontalNode) return;
  engine::RectTransform* rect = NewRect("icon_image", horizontalNode->GetGameObject());
  SetSize(rect, props.IconWidth, props.IconHeight);
  iconImage = rect->GetGameObject()->AddComponent<engine::Image>();
  iconImage->sprite = SpriteBuilder(props.IconImage.get()).GetSprite();
  // The picture lets touches through to the item's button, as do the texts and toggle images
  // below.
  iconImage->raycastTarget = false;
}

void UISettingItem::AddTitleLeftGap(const SettingItemProps& props) {
  if (horizontalNode) Gap("title_left_gap", horizontalNode->GetGameObject(), props.TextMarginLeft, 0);
}

void UISettingItem::AddTitleText(const SettingItemProps& props) {
  if (!horizontalNode) return;
  engine::RectTransform* rect = NewRect("title_text", horizontalNode->GetGameObject());
  SetSize(rect, props.TextWidth, props.TextHeight);
  titleText = rect->GetGameObject()->AddComponent<engine::Text>();
  titleText->text = props.Text;
  if (props.TextFont) titleText->font = props.TextFont->family;
  if (props.TextFontsize > 0) titleText->fontSize = props.TextFontsize;
  // A long title shrinks rather than being cut.
  titleText->resizeTextForBestFit = true;
  // Best fit picks a size between the two limits. At size 52 the range is 36 to 52, as 52 * 7 / 10
  // is cut to a whole number.
  titleText->resizeTextMaxSize = titleText->fontSize;
  titleText->resizeTextMinSize = titleText->fontSize * 7 / 10;
  // Holds until RtlMode sets the reading side.
  titleText->alignment = engine::TextAnchor::MiddleLeft;
  titleText->color = kRowTextColor;
  titleText->raycastTarget = false;
}

void UISettingItem::AddToggleLeftGap(const SettingItemProps& props) {
  if (horizontalNode) Gap("toggle_left_gap", horizontalNode->GetGameObject(), props.CheckedMarginLeft, 0);
}

// Puts the on and off images in one holder at the same size. Both are active until
// UpdateCheckedState hides one of them, which Show does first.
void UISettingItem::AddToggleNode(const SettingItemProps& props) {
  if (!horizontalNode) return;
  toggle = NewRect("toggle", horizontalNode->GetGameObject());
  SetSize(toggle, props.CheckedWidth, props.CheckedHeight);
  auto image = [&](const char* name, const PropsRef<SpriteSrc>& sprite, Color32 tint) {
    engine::RectTransform* rect = NewRect(name, toggle->GetGameObject());
    SetSize(rect, props.CheckedWidth, props.CheckedHeight);
    auto* picture = rect->GetGameObject()->AddComponent<engine::Image>();
    picture->sprite = SpriteBuilder(sprite.get()).GetSprite();
    picture->color = ToColor(tint);
    picture->raycastTarget = false;
    return picture;
  };
  // True when both states share an image path and the on image names a sprite, as the arrow of a
  // navigation row does. RtlMode mirrors only such a mark.
  _fixedMark = props.ToggleOnImage && props.ToggleOffImage &&
               props.ToggleOnImage->ImagePathOf() == props.ToggleOffImage->ImagePathOf() &&
               !props.ToggleOnImage->SpriteName.empty();
  onImage = image("on_image", props.ToggleOnImage, props.ToggleOnColor);
  offImage = image("off_image", props.ToggleOffImage, props.ToggleOffColor);
}

void UISettingItem::AddToggleRightGap(const SettingItemProps& props) {
  if (horizontalNode) Gap("toggle_right_gap", horizontalNode->GetGameObject(), props.CheckedMarginRight, 0);
}

void UISettingItem::AddDescTopGap(const TextAreaProps& desc) {
  if (!verticalGroupRectTransform) return;
  Gap("desc_top_gap", verticalGroupRectTransform->GetGameObject(), 0, desc.MarginTop);
  _calculatedHeight += desc.MarginTop;
}

// Builds a row of left gap, text and right gap. With the default margins these fill the item: 152
// + 688 + 240 = 1080.
void UISettingItem::AddDescNode(const SettingItemProps& props) {
  if (!verticalGroupRectTransform || !props.Desc) return;
  const TextAreaProps& desc = *props.Desc;
  engine::RectTransform* row = NewRect("desc_node", verticalGroupRectTransform->GetGameObject());
  SetWidth(row, props.Width);
  descNode = AddRowLayout(row, engine::TextAnchor::MiddleCenter);
  Gap("desc_left_gap", row->GetGameObject(), desc.MarginLeft, 0);
  engine::RectTransform* holder = NewRect("desc_text_node", row->GetGameObject());
  // Needed before FitText, which divides the text's width by this one.
  SetWidth(holder, desc.Width);
  engine::RectTransform* textRect = NewRect("desc_text", holder->GetGameObject());
  SetSize(textRect, desc.Width, desc.Height);
  textRect->GetGameObject()->AddComponent<engine::ContentSizeFitter>();
  descText = textRect->GetGameObject()->AddComponent<engine::Text>();
  descText->color = kDescTextColor;
  descText->alignment = engine::TextAnchor::MiddleLeft;
  descText->raycastTarget = false;
  FitText(holder, descText, desc);
  // FitText has just set this height, and the row and the item's total take it over. An empty text
  // gives no lines and so a height of 0.
  const float height = holder->Size().y;
  SetHeight(row, height);
  _calculatedHeight += height;
  Gap("desc_right_gap", row->GetGameObject(), desc.MarginRight, 0);
}

void UISettingItem::AddDescBottomGap(const TextAreaProps& desc) {
  if (!verticalGroupRectTransform) return;
  Gap("desc_bottom_gap", verticalGroupRectTransform->GetGameObject(), 0, desc.MarginBottom);
  _calculatedHeight += desc.MarginBottom;
}

// Shows exactly one of the two images when both exist; an item built without a toggle passes null
// and nothing happens.
void UISettingItem::UpdateCheckedState(bool checked) {
  SetActive(onImage, checked);
  SetActive(offImage, !checked);
}

// Needs the row's pieces to exist, so Show calls it at the end. It sets fixed values instead of
// flipping the present ones, so running it again changes nothing.
void UISettingItem::RtlMode() {
  const bool rtl = IsRtl();
  const engine::TextAnchor side = ReadingSide();
  if (titleText) titleText->alignment = side;
  if (descText) descText->alignment = side;
  // The layout reverses its children, so the pieces are added in the same order for both reading
  // directions.
  if (horizontalNode) horizontalNode->reverseArrangement = rtl;
  if (descNode) descNode->reverseArrangement = rtl;
  // A row's arrow points the way the reader reads on; a switch keeps its drawing.
  if (toggle && _fixedMark) toggle->localScale = {rtl ? -1.0f : 1.0f, 1, 1};
}

// Call after the last Add step and before the group adds the item: pieces added later would not be
// in the size set here.
void UISettingItem::Show() {
  UpdateCheckedState(_checked);
  RtlMode();
  SetSize(rectTransform.Get(), _calculatedWidth, _calculatedHeight);
}

// Resizes the background alone; the height that the group counts stays the same.
void UISettingItem::SetBackGroundRectTransformHeight(float height) { SetHeight(RectOf(backgroundImage.Get()), height); }
void UISettingItem::SetBackGroundRectTransformWidth(float width) { SetWidth(RectOf(backgroundImage.Get()), width); }

// ---- UISettingVersion

void UISettingVersion::Describe(engine::ComponentSchema& schema) {
  schema.Field("cheatingBtn", &UISettingVersion::cheatingBtn)
      .Field("privacyBtn", &UISettingVersion::privacyBtn)
      .Field("termsBtn", &UISettingVersion::termsBtn)
      .Field("versionText", &UISettingVersion::versionText)
      .Field("privacyText", &UISettingVersion::privacyText)
      .Field("termsText", &UISettingVersion::termsText)
      .Field("centerLineText", &UISettingVersion::centerLineText)
      .Field("backgroundImg", &UISettingVersion::backgroundImg);
}
SPOTDIFF_COMPONENT(UISettingVersion, "UISettingVersion");

void UISettingVersion::Awake() {
  // The actions are set after the footer was built, so they are read at click time.
  auto hook = [this](engine::Button* target, std::function<void()> UISettingVersion::*action) {
    if (!target) return;
    // Captures which member to read instead of its value, which could still be empty at this
    // point. A click with no action set does nothing.
    target->onClick.AddListener([self = engine::Ref<UISettingVersion>(this), action] {
      UISettingVersion* version = self.Get();
      if (version && version->*action) (version->*action)();
    });
  };
  hook(cheatingBtn.Get(), &UISettingVersion::OnClickVersion);
  hook(privacyBtn.Get(), &UISettingVersion::OnClickPrivacy);
  hook(termsBtn.Get(), &UISettingVersion::OnClickTerms);
}

// Empty when the footer has no version text.
std::string UISettingVersion::Version() const { return versionText ? versionText->text : std::string(); }
void UISettingVersion::SetVersion(const std::string& version) {
  if (versionText) versionText->text = version;
}
// Tells the object's own flag, so it can be true while an inactive parent hides the footer.
bool UISettingVersion::Active() const { return GetGameObject()->ActiveSelf(); }
void UISettingVersion::SetActive(bool active) { GetGameObject()->SetActive(active); }
void UISettingVersion::SetBackground(std::shared_ptr<engine::Sprite> sprite) {
  if (backgroundImg) backgroundImg->sprite = std::move(sprite);
}
// Like the other setters here, does nothing if its text is not set, so a footer may lack some of
// its parts.
void UISettingVersion::SetPrivacyContent(const std::string& content) {
  if (privacyText) privacyText->text = content;
}
void UISettingVersion::SetTermsContent(const std::string& content) {
  if (termsText) termsText->text = content;
}
void UISettingVersion::SetPrivacyContentColor(engine::Color color) {
  if (privacyText) privacyText->color = color;
}
void UISettingVersion::SetTermsContentColor(engine::Color color) {
  if (termsText) termsText->color = color;
}
void UISettingVersion::SetVersionContentColor(engine::Color color) {
  if (versionText) versionText->color = color;
}
void UISettingVersion::SetCenterLineColor(engine::Color color) {
  if (centerLineText) centerLineText->color = color;
}
// This getter and the two below return null when the text is not set, so the caller has to check.
engine::GameObject* UISettingVersion::GetPrivacyContentObj() const {
  return privacyText ? privacyText->GetGameObject() : nullptr;
}
engine::GameObject* UISettingVersion::GetTermsContentObj() const {
  return termsText ? termsText->GetGameObject() : nullptr;
}
engine::GameObject* UISettingVersion::GetCenterLineObj() const {
  return centerLineText ? centerLineText->GetGameObject() : nullptr;
}
// Uses fixed sides instead of the reading side: the privacy text ends at its right edge and the
// terms text starts at its left edge in both reading directions.
void UISettingVersion::UpdateLayout() {
  if (privacyText) privacyText->alignment = engine::TextAnchor::MiddleRight;
  if (termsText) termsText->alignment = engine::TextAnchor::MiddleLeft;
}

}  // namespace mavo::ui::v4
