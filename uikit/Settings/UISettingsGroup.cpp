/*
 * Keeps a running height for a panel. Showing a title and adding a row each add to the sum at the
 * moment of the call, and UpdateLayout applies the sum to the panel's rect while shifting the
 * title for the reading direction. A row's height is read once, so a later change to that row does
 * not reach the sum.
 */
#include "uikit/Settings/UISettingsPage.h"

#include "engine/ui/layout/ComponentSchema.h"
#include "uikit/Util/UIUtils.h"

namespace mavo::ui {

void UISettingsGroup::Awake() {
  _rectTransform = engine::Ref<engine::RectTransform>(engine::RectTransform::Of(GetGameObject()));
}

void UISettingsGroup::AddChild(UISettingItemBase* row) {
  if (!row || !_itemNode) return;
  row->GetGameObject()->SetParent(_itemNode->GetGameObject());
  // Measured after the move, since a stretched rect can change size with its parent. Rows of 150
  // and 150 with a gap of 10 between them add 310.
  _calculatedHeight += engine::RectTransform::Of(row->GetGameObject())->Size().y;
}

// Call this once with text for a panel, because each such call adds the title's height to the sum.
void UISettingsGroup::SetTxtDesc(const std::string* text) {
  if (!_titleNode) return;
  if (!text) {
    _titleNode->GetGameObject()->SetActive(false);
    return;
  }
  _titleNode->GetGameObject()->SetActive(true);
  if (_titleText) _titleText->text = *text;
  _calculatedHeight += _titleNode->Size().y;
}

int UISettingsGroup::UpdateLayout() {
  const int dir = _isRTLLayout ? -1 : 1;
  if (_titleText) {
    if (_isRTLLayout) _titleText->alignment = engine::TextAnchor::MiddleRight;
    engine::RectTransform* rect = engine::RectTransform::Of(_titleText->GetGameObject());
    rect->anchorMin.x = 0;
    rect->anchorMax.x = 1;
    // Both offsets get the same shift, so the title moves without changing width: 40 and 40 on a
    // phone left to right, -40 and -40 right to left, 0 on other devices.
    const float shift = dir * (UIUtils::GetDeviceType() == DeviceType::Phone ? kPhoneTitleOffset : 0);
    rect->SetOffsetMin({shift, rect->offsetMin().y});
    rect->SetOffsetMax({shift, rect->offsetMax().y});
  }
  if (_rectTransform) _rectTransform->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, _calculatedHeight);
  return dir;
}

void UISettingsGroup::OnResortText(bool isRTL) {
  if (_titleText) _titleText->alignment = isRTL ? engine::TextAnchor::MiddleRight : engine::TextAnchor::MiddleLeft;
}

// Insets the title equally on both sides, so 20 narrows it by 40. UpdateLayout writes the same
// offsets, so a later pass replaces these.
void UISettingsGroup::SetSpliterRectOffset(float n) {
  if (!_titleText) return;
  engine::RectTransform* rect = engine::RectTransform::Of(_titleText->GetGameObject());
  rect->SetOffsetMin({n, rect->offsetMin().y});
  rect->SetOffsetMax({-n, rect->offsetMax().y});
}

void UISettingsGroup::SetTxtDescColor(engine::Color color) {
  if (_titleText) _titleText->color = color;
}

void UISettingsGroup::SetBackgroundImage(std::shared_ptr<engine::Sprite> sprite) {
  // A null sprite keeps the image the template came with.
  if (_itemNodeBackgroundImage && sprite) _itemNodeBackgroundImage->sprite = std::move(sprite);
}

void UISettingsGroup::Describe(engine::ComponentSchema& schema) {
  schema.Field("_verticalLayoutGroupRectTransform", &UISettingsGroup::_verticalLayoutGroupRectTransform)
      .Field("_verticalLayoutGroup", &UISettingsGroup::_verticalLayoutGroup)
      .Field("_titleNode", &UISettingsGroup::_titleNode)
      .Field("_itemNode", &UISettingsGroup::_itemNode)
      .Field("_itemNodeBackgroundImage", &UISettingsGroup::_itemNodeBackgroundImage)
      .Field("_titleText", &UISettingsGroup::_titleText);
}
SPOTDIFF_COMPONENT(UISettingsGroup, "UISettingsGroup");

}  // namespace mavo::ui
