/*
 * Holds the behaviour of the dialog frame and its sections. Sections take their size from their
 * record or their contents, are moved into the frame's node container and add their height to a
 * running total. UpdateItems then shrinks the stack to the screen and UpdateLayout places the
 * frame in the safe area. Show registers a popup and slides the dialog in; OnClose slides it out
 * and ends in Dispose, which releases the popup, runs the close handler and destroys the object.
 */
#include "uikit/Dialog/DialogViews.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/ui/layout/ComponentSchema.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "uikit/Common/UIDefine.h"
#include "uikit/Component/ComponentBuilders.h"
#include "uikit/Root/MavoUIProp.h"
#include "uikit/Root/MavoUIRoot.h"
#include "uikit/Util/UIUtils.h"

namespace mavo::ui {

namespace {
// Opening has two legs of kRiseSeconds, half a second in all, and overshoots its target by kRise
// before settling.
constexpr float kRise = 30, kRiseSeconds = 0.25f, kCloseSeconds = 0.3f;

// Rebuilds at once instead of waiting for the next layout pass, because callers read the resulting
// sizes on the following lines.
void Layout(engine::RectTransform* rect) {
  if (rect) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}
void SetSize(engine::RectTransform* rect, float width, float height) {
  if (!rect) return;
  rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
  rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
}
// Children are appended in call order, so the order of Add calls is the order on screen.
void MoveInto(engine::Component* view, engine::RectTransform* container) {
  if (view && container) view->GetGameObject()->SetParent(container->GetGameObject());
}
// Outside debug mode the image keeps the colour it already has.
void Paint(engine::Image* image, engine::Color color) {
  if (MavoUIProp::Instance().IsDebug() && image) image->color = color;
}
float HalfScreen() { return UIUtils::GetScreenHeight() / 2.0f; }
}  // namespace

// ---- banner and content

template <class Self, class TProps>
void UIDialogArea<Self, TProps>::Instantiate(TProps* props) {
  if (!props || !rect) return;
  SetSize(rect.Get(), props->Width, props->Height);
  // Read back from the rect, so the stored size is what the rect really has after resizing.
  _calculatedWidth = rect->Size().x;
  _calculatedHeight = rect->Size().y;
}

template <class Self, class TProps>
void UIDialogArea<Self, TProps>::SetChild(engine::GameObject* child) {
  if (!child || !childRect) return;
  child->SetParent(childRect->GetGameObject());
  _child = child;
  // The child must have a RectTransform. Position and scale are reset so that it sits at the
  // container's anchor at normal size, whatever transform it had under its former parent.
  engine::RectTransform* own = engine::RectTransform::Of(child);
  own->anchoredPosition = {0, 0};
  own->localScale = {1, 1, 1};
}

template <class Self, class TProps>
void UIDialogArea<Self, TProps>::DebugMode() {
  Paint(backgroundImg.Get(), DebugColor());
}

engine::Color UIDialogTopBanner::DebugColor() const { return DebugModeConstants::TOPBANNER_BACKGROUND_COLOR; }
engine::Color UIDialogContent::DebugColor() const { return DebugModeConstants::CONTENT_BACKGROUND_COLOR; }

void UIDialogTopBanner::Describe(engine::ComponentSchema& schema) {
  schema.Field("rect", &UIDialogTopBanner::rect)
      .Field("backgroundRect", &UIDialogTopBanner::backgroundRect)
      .Field("backgroundImg", &UIDialogTopBanner::backgroundImg)
      .Field("childRect", &UIDialogTopBanner::childRect);
}
SPOTDIFF_COMPONENT(UIDialogTopBanner, "UIDialogTopBanner");

void UIDialogContent::Describe(engine::ComponentSchema& schema) {
  schema.Field("rect", &UIDialogContent::rect)
      .Field("backgroundRect", &UIDialogContent::backgroundRect)
      .Field("backgroundImg", &UIDialogContent::backgroundImg)
      .Field("childRect", &UIDialogContent::childRect);
}
SPOTDIFF_COMPONENT(UIDialogContent, "UIDialogContent");

// The template bodies live in this source file, so other files can link only to the instantiations
// named here. A new kind of area needs its own line.
template class UIDialogArea<UIDialogTopBanner, DialogTopBannerProps>;
template class UIDialogArea<UIDialogContent, DialogContentProps>;

// ---- title and description

template <class Self, class TProps>
void UIDialogText<Self, TProps>::AddTextArea(UITextArea* area) {
  if (!area) return;
  MoveInto(area, OwnRect());
  _textArea = area;
  // Only remembered at this point; Show applies it to the rect, so the text area has to be added
  // first.
  _calculatedHeight = area->CalculatedHeight();
}

template <class Self, class TProps>
void UIDialogText<Self, TProps>::Show() {
  if (engine::RectTransform* own = OwnRect()) {
    // Passes the current width back in, so only the height changes, to that of the text.
    SetSize(own, own->Size().x, _calculatedHeight);
    _calculatedWidth = own->Size().x;
    _calculatedHeight = own->Size().y;
  }
  DebugMode();
}

template <class Self, class TProps>
void UIDialogText<Self, TProps>::DebugMode() {
  Paint(backgroundImg.Get(), DebugColor());
}

engine::Color UIDialogTitle::DebugColor() const { return DebugModeConstants::TITLE_BACKGROUND_COLOR; }
engine::Color UIDialogDesc::DebugColor() const { return DebugModeConstants::INFO_BACKGROUND_COLOR; }

void UIDialogTitle::Describe(engine::ComponentSchema& schema) {
  schema.Field("titleRect", &UIDialogTitle::titleRect)
      .Field("backgroundImg", &UIDialogTitle::backgroundImg)
      .Field("titleTxt", &UIDialogTitle::titleTxt);
}
SPOTDIFF_COMPONENT(UIDialogTitle, "UIDialogTitle");

void UIDialogDesc::Describe(engine::ComponentSchema& schema) {
  schema.Field("rect", &UIDialogDesc::rect)
      .Field("backgroundImg", &UIDialogDesc::backgroundImg)
      .Field("descTxt", &UIDialogDesc::descTxt);
}
SPOTDIFF_COMPONENT(UIDialogDesc, "UIDialogDesc");

// Needed for the same reason as the area instantiations above.
template class UIDialogText<UIDialogTitle, DialogTitleProps>;
template class UIDialogText<UIDialogDesc, DialogDescProps>;

// ---- operation area

void UIDialogOperation::Describe(engine::ComponentSchema& schema) {
  schema.Field("rectTransform", &UIDialogOperation::rectTransform)
      .Field("backgroundImg", &UIDialogOperation::backgroundImg)
      .Field("nodeRect", &UIDialogOperation::nodeRect);
}
SPOTDIFF_COMPONENT(UIDialogOperation, "UIDialogOperation");

// Must run before Show, which depends on the style and the layout group chosen here.
void UIDialogOperation::Instantiate(DialogOperationProps* props) {
  if (!props) return;
  _style = props->Style;
  if (!nodeRect) return;
  engine::GameObject* node = nodeRect->GetGameObject();
  // A group already on the node wins; one is added only for the two-button styles.
  if (!StackGroupOf(nodeRect.Get())) {
    if (_style == OperationStyle::VerticalTwoButton) node->AddComponent<engine::VerticalLayoutGroup>();
    else if (_style == OperationStyle::HorizontalTwoButton) node->AddComponent<engine::HorizontalLayoutGroup>();
  }
  // Looked up again to catch a group added just above. It can stay null for a single button, hence
  // the check in Show.
  nodeLayoutGroup = StackGroupOf(nodeRect.Get());
  SetUpStackGroup(nodeLayoutGroup);
}

void UIDialogOperation::AddPrimaryButton(UIButton* button) {
  if (!button) return;
  MoveInto(button, nodeRect.Get());
  _primaryButton = button;
  _primaryButtonHeight = button->CalculatedHeight();
  // Heights add up as in a vertical stack: a primary of 180, a gap of 72 and a secondary of 75
  // give 327. Show uses this sum only for VerticalTwoButton.
  _calculatedHeight += _primaryButtonHeight;
}

void UIDialogOperation::AddSecondaryButton(UIButton* button) {
  if (!button) return;
  MoveInto(button, nodeRect.Get());
  _secondaryButton = button;
  _secondaryButtonHeight = button->CalculatedHeight();
  _calculatedHeight += _secondaryButtonHeight;
}

void UIDialogOperation::AddVerticalGap(UIVerticalGap* gap) {
  if (!gap) return;
  MoveInto(gap, nodeRect.Get());
  _calculatedHeight += gap->CalculatedHeight();
}

void UIDialogOperation::AddHorizontalGap(UIHorizontalGap* gap) {
  if (!gap) return;
  MoveInto(gap, nodeRect.Get());
  // A horizontal gap widens the row and leaves the height total alone.
  _calculatedWidth += gap->CalculatedWidth();
}

// Call after the buttons and gaps are in, since the height comes from them. Buttons in a row, or a
// single one, need just the primary's height, while stacked buttons need the whole sum. Style None
// leaves the size as it is.
void UIDialogOperation::Show() {
  Layout(nodeRect.Get());
  Layout(rectTransform.Get());
  if (rectTransform) {
    const float width = rectTransform->Size().x;
    if (_style == OperationStyle::SingleButton || _style == OperationStyle::HorizontalTwoButton)
      SetSize(rectTransform.Get(), width, _primaryButtonHeight);
    else if (_style == OperationStyle::VerticalTwoButton)
      SetSize(rectTransform.Get(), width, _calculatedHeight);
  }
  // In a row this puts the first button on the right for right-to-left languages.
  if (nodeLayoutGroup) nodeLayoutGroup->reverseArrangement = MavoUIProp::Instance().IsRtl();
  DebugMode();
}

void UIDialogOperation::DebugMode() { Paint(backgroundImg.Get(), DebugModeConstants::OPERATION_BACKGROUND_COLOR); }

// ---- the dialog

void UIDialog::Describe(engine::ComponentSchema& schema) {
  schema.Field("rectTransform", &UIDialog::rectTransform)
      .Field("backgroundImage", &UIDialog::backgroundImage)
      .Field("rootRect", &UIDialog::rootRect)
      .Field("closeBtnRect", &UIDialog::closeBtnRect)
      .Field("nodeRect", &UIDialog::nodeRect)
      .Field("closeBtn", &UIDialog::closeBtn)
      .Field("closeButtonImage", &UIDialog::closeButtonImage);
}
SPOTDIFF_COMPONENT(UIDialog, "UIDialog");

void UIDialog::Instantiate(DialogProps* props) {
  if (props) AddCloseImage(SpriteBuilder(props->CloseButtonImage.get()).GetSprite());
  // The listener holds a Ref instead of a bare pointer and checks it on each click, so a click
  // does not reach a dialog that is gone.
  if (closeBtn) closeBtn->onClick.AddListener([self = engine::Ref<UIDialog>(this)] {
    if (UIDialog* dialog = self.Get()) dialog->OnClose();
  });
}

void UIDialog::AddCloseImage(std::shared_ptr<engine::Sprite> sprite) {
  if (closeButtonImage) closeButtonImage->sprite = std::move(sprite);
}
void UIDialog::AddBackgroundImage(std::shared_ptr<engine::Sprite> sprite) {
  if (backgroundImage) backgroundImage->sprite = std::move(sprite);
}

void UIDialog::Move(engine::Component* section) { MoveInto(section, nodeRect.Get()); }

// A null section counts as zero, so a section whose view failed to load can still be passed to the
// Add methods.
template <class T>
static float HeightOf(T* section) {
  return section ? section->CalculatedHeight() : 0;
}

// The height is read when the section is added, so a section must have its final size by then; the
// section builders call Show first for this reason.
void UIDialog::AddTopBanner(UIDialogTopBanner* s) { Move(s); _topBanner = s; _calculatedHeight += HeightOf(s); }
void UIDialog::AddTitle(UIDialogTitle* s) { Move(s); _title = s; _calculatedHeight += HeightOf(s); }
void UIDialog::AddContent(UIDialogContent* s) { Move(s); _content = s; _calculatedHeight += HeightOf(s); }
void UIDialog::AddInfo(UIDialogDesc* s) { Move(s); _desc = s; _calculatedHeight += HeightOf(s); }
void UIDialog::AddOperations(UIDialogOperation* s) { Move(s); _operations = s; _calculatedHeight += HeightOf(s); }
void UIDialog::AddVerticalGap(UIVerticalGap* gap) { Move(gap); _calculatedHeight += HeightOf(gap); }

// Sizes the root to the stacked sections, then scales it down if it exceeds the space available in
// design units. It never scales up, as both factors start at 1 and are replaced only when a limit
// is exceeded.
void UIDialog::UpdateItems(const DialogProps& props) {
  if (!nodeRect || !rootRect) return;
  // The sections were only reparented so far; without this rebuild the size read next would be
  // stale.
  Layout(nodeRect.Get());
  const engine::Vector2 container = nodeRect->Size();
  SetSize(rootRect.Get(), container.x, container.y);
  // Converts screen pixels to design units, by width on phones and by height on pads. With a
  // design width twice the screen width, the factor is 2 and a safe area 500 wide counts as 1000.
  float factor = 1;
  switch (UIUtils::GetDeviceType()) {
    case DeviceType::Phone: factor = static_cast<float>(UIDefine::PHONE_SCREEN_DESIGN_WIDTH) / UIUtils::GetScreenWidth(); break;
    case DeviceType::Pad: factor = static_cast<float>(UIDefine::PAD_SCREEN_DESIGN_HEIGHT) / UIUtils::GetScreenHeight(); break;
    default: break;
  }
  const engine::Rect safe = UIUtils::GetDeviceSafeArea();
  const float availableWidth = factor * safe.width - (UIDialogViewDefine::VIEW_LEFT_SIDE + UIDialogViewDefine::VIEW_RIGHT_SIDE);
  float widthScale = 1, heightScale = 1;
  if (container.x > availableWidth) {
    // For example, a container 1200 wide with 1080 available is scaled by 0.9.
    widthScale = availableWidth / container.x;
  } else {
    const float availableHeight = factor * safe.height - props.ScreenHeightDifference -
                                  (UIDialogViewDefine::VIEW_TOP_SIDE + UIDialogViewDefine::VIEW_BOTTOM_SIDE);
    if (container.y > availableHeight) heightScale = availableHeight / container.y;
  }
  // Multiplies the scale already there, so a second call on a dialog that is too large would
  // shrink it again. DialogBuilder calls this once.
  rootRect->localScale = rootRect->localScale * std::min(widthScale, heightScale);
  Layout(rootRect.Get());
  if (MavoUIProp::Instance().IsRtl() && closeBtnRect)
    closeBtnRect->anchoredPosition.x = -std::fabs(closeBtnRect->anchoredPosition.x);
}

// Fits the frame to the safe area, the part of the screen free of notches and system bars.
void UIDialog::UpdateLayout(const DialogProps& props) {
  if (!rectTransform) return;
  const float screenW = static_cast<float>(UIUtils::GetScreenWidth());
  const float screenH = static_cast<float>(UIUtils::GetScreenHeight());
  // Wide screens are matched by height and narrow ones by width, so d times that screen side
  // equals the design size.
  const float d = screenW / screenH >= UIDefine::DEVICES_ASPECT_RATIO ? UIDefine::PAD_SCREEN_DESIGN_HEIGHT / screenH
                                                                        : UIDefine::PHONE_SCREEN_DESIGN_WIDTH / screenW;
  const engine::Rect safe = UIUtils::GetDeviceSafeArea();
  // Half the difference between the inset at safe.y and the one at the opposite end, which centres
  // the frame in the safe area. With d = 1, a screen height of 2000, safe.y 40 and safe.height
  // 1860, the insets are 40 and 100 and the offset is -30. ScreenHeightDifference adds half of
  // itself here and is taken off the height below, so with a centred pivot one edge stays and the
  // other moves in by the full amount.
  rectTransform->anchoredPosition = {
      0, (props.ScreenHeightDifference + d * safe.y - d * (screenH - (safe.height + safe.y))) * 0.5f};
  SetSize(rectTransform.Get(), d * safe.width, d * safe.height - props.ScreenHeightDifference);
}

void UIDialog::Show() {
  OnOpen();
  DebugMode();
}

void UIDialog::OnOpen() {
  // Registered before the root check, so the release in Dispose has its counterpart even when
  // there is nothing to animate.
  if (MavoUIRoot* root = MavoUIRoot::Instance()) root->AddToPopUp();
  if (!rootRect) return;
  // The resting position has to be saved before the root is lowered, because both legs of the
  // slide aim at it.
  _startPos = {rootRect->anchoredPosition.x, rootRect->anchoredPosition.y, 0};
  rootRect->anchoredPosition.y -= HalfScreen();
  Layout(nodeRect.Get());
  // Measures again, since content may have been put into the dialog between building and showing.
  if (nodeRect) SetSize(rootRect.Get(), nodeRect->Size().x, nodeRect->Size().y);
  Layout(rootRect.Get());
  engine::Sequence rise = engine::Sequence::Create();
  // From half a screen below, rises to 30 above the resting position and then settles back onto
  // it.
  rise.Append(engine::Tweens::AnchorPosY(rootRect.Get(), _startPos.y + kRise, kRiseSeconds).SetEase(engine::Ease::OutSine))
      .Append(engine::Tweens::AnchorPosY(rootRect.Get(), _startPos.y, kRiseSeconds));
}

void UIDialog::OnClose() {
  // A second close while sliding out would release the popup and run the close handler twice.
  if (_closing) return;
  _closing = true;
  // With no root to slide, the dialog closes immediately.
  if (!rootRect) {
    Dispose();
    return;
  }
  engine::Tweens::AnchorPosY(rootRect.Get(), rootRect->anchoredPosition.y - HalfScreen(), kCloseSeconds)
      .SetEase(engine::Ease::InSine)
      .OnComplete([self = engine::Ref<UIDialog>(this)] {
        if (UIDialog* dialog = self.Get()) dialog->Dispose();
      });
}

// The popup is released before the close handler runs, so a handler that opens another dialog does
// so after this one has left the count. The object is destroyed last, which keeps it alive while
// the handler runs.
void UIDialog::Dispose() {
  if (MavoUIRoot* root = MavoUIRoot::Instance()) root->RemoveFromPopUp();
  if (_onClose) _onClose();
  engine::Destroy(GetGameObject());
}

void UIDialog::DebugMode() { Paint(backgroundImage.Get(), DebugModeConstants::DIALOG_BACKGROUND_COLOR); }

}  // namespace mavo::ui
