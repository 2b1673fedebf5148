/*
 * Lays out a tappable row whose backgrounds follow the height of its label. A pass places the
 * children from their records, insets the label, mirrors the arrow, then measures the label and
 * resizes the button background and the row background to match.
 */
#include "uikit/Settings/UISettingsRows.h"

#include "engine/ui/layout/ComponentSchema.h"

namespace mavo::ui {

void UISettingsItem::Init() {
  InitChildrenPosList();
  // OnClickItem is looked up at the time of the tap, so it may be assigned or replaced after Init.
  if (_btnItem) _btnItem->onClick.AddListener([this] {
    if (OnClickItem) OnClickItem();
  });
}

int UISettingsItem::UpdateLayout() {
  const int dir = Direction();
  ResortChildren(dir, 0);
  // Has to precede the measuring below: the insets settle the label's width, which decides how its
  // text wraps.
  OnResortTxtDesc();
  if (_arrowTrans) _arrowTrans->localScale = {static_cast<float>(dir), 1, 1};
  // Undoes a shift that ResortChildren may have given the button background.
  if (_btnBackground) _btnBackground->anchoredPosition = {0, 0};
  // A label laid out 63 high gives backgrounds of 200.
  if (_txtDesc) {
    // The row grows with its label.
    const float height = LaidOutHeight(_txtDesc.Get()) + kRowPadding;
    if (_btnBackground) _btnBackground->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
    SetBackGroundRectTransformHeight(height);
  }
  return dir;
}

void UISettingsItem::SetNativeImage(std::shared_ptr<engine::Sprite> sprite) {
  if (!_arrowTrans) return;
  if (auto* image = _arrowTrans->GetComponent<engine::Image>()) image->sprite = std::move(sprite);
}
void UISettingsItem::SetNativeImageColor(engine::Color color) {
  if (!_arrowTrans) return;
  if (auto* image = _arrowTrans->GetComponent<engine::Image>()) image->color = color;
}
void UISettingsItem::SetBackground(std::shared_ptr<engine::Sprite> sprite) {
  if (_backgroundImage) _backgroundImage->sprite = sprite;
  if (_btnBackImage) _btnBackImage->sprite = sprite;
}

void UISettingsItem::Describe(engine::ComponentSchema& schema) {
  UISettingItemBase::Describe(schema);
  schema.Field("_arrowTrans", &UISettingsItem::_arrowTrans)
      .Field("_btnItem", &UISettingsItem::_btnItem)
      .Field("_btnBackImage", &UISettingsItem::_btnBackImage)
      .Field("_btnBackground", &UISettingsItem::_btnBackground)
      .Field("_txtDescTrans", &UISettingsItem::_txtDescTrans);
}
SPOTDIFF_COMPONENT(UISettingsItem, "UISettingsItem");

}  // namespace mavo::ui
