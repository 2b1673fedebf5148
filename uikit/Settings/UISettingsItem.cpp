#include "uikit/Settings/UISettingsRows.h"

namespace mavo::ui {

void UISettingsItem::Init() {
  InitChildrenPosList();
  if (_btnItem) _btnItem->onClick.AddListener([this] {
    if (OnClickItem) OnClickItem();
  });
}

int UISettingsItem::UpdateLayout() {
  const int dir = Direction();
  ResortChildren(dir, 0);
  OnResortTxtDesc();
  if (_arrowTrans) _arrowTrans->localScale = {static_cast<float>(dir), 1, 1};
  if (_btnBackground) _btnBackground->anchoredPosition = {0, 0};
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

void UISettingsItem::OnCloned(const engine::CloneMap& map) {
  UISettingItemBase::OnCloned(map);
  _arrowTrans = map.Remap(_arrowTrans);
  _btnItem = map.Remap(_btnItem);
  _btnBackImage = map.Remap(_btnBackImage);
  _btnBackground = map.Remap(_btnBackground);
  _txtDescTrans = map.Remap(_txtDescTrans);
}

void UISettingsItem::RegisterLayoutType() {
  engine::LayoutRegistry::Register<UISettingsItem>(
      "UISettingsItem",
      engine::LayoutPropertyList<UISettingsItem>(
          SettingItemBaseFields(), std::vector<engine::LayoutProperty<UISettingsItem>>{
                                       engine::LayoutField("_arrowTrans", &UISettingsItem::_arrowTrans),
                                       engine::LayoutField("_btnItem", &UISettingsItem::_btnItem),
                                       engine::LayoutField("_btnBackImage", &UISettingsItem::_btnBackImage),
                                       engine::LayoutField("_btnBackground", &UISettingsItem::_btnBackground),
                                       engine::LayoutField("_txtDescTrans", &UISettingsItem::_txtDescTrans),
                                   }));
}

}  // namespace mavo::ui
