#include "uikit/Settings/UISettingsRows.h"

namespace mavo::ui {

void UISettingsToggle::Init() {
  InitChildrenPosList();
  if (_btnItem) _btnItem->onClick.AddListener([this] { OnClickItemEvent(); });
  SetValue(false);
  if (_group) _group->RegisterToggle(this);
}

int UISettingsToggle::UpdateLayout() {
  const int dir = Direction();
  ResortChildren(dir, 0);
  OnResortTxtDesc();
  if (_txtDesc) SetBackGroundRectTransformHeight(LaidOutHeight(_txtDesc.Get()) + UISettingsItem::kRowPadding);
  return dir;
}

void UISettingsToggle::SetValue(bool value) {
  _value = value;
  if (_onObject) _onObject->SetActive(value);
  if (_offObject) _offObject->SetActive(!value);
}

void UISettingsToggle::OnClickItemEvent() {
  SetValue(!_value);
  if (_group) _group->OnToggleSelected(this);
  if (OnClickToggle) OnClickToggle(_value);
}

void UISettingsToggle::SetToggleImage(std::shared_ptr<engine::Sprite> on, std::shared_ptr<engine::Sprite> off) {
  if (_onObject)
    if (auto* image = _onObject->GetComponent<engine::Image>()) image->sprite = std::move(on);
  if (_offObject)
    if (auto* image = _offObject->GetComponent<engine::Image>()) image->sprite = std::move(off);
}

void UISettingsToggle::SetBackground(std::shared_ptr<engine::Sprite> sprite) {
  if (_backgroundImage) _backgroundImage->sprite = std::move(sprite);
}

void UISettingsToggle::OnCloned(const engine::CloneMap& map) {
  UISettingItemBase::OnCloned(map);
  _toggleTrans = map.Remap(_toggleTrans);
  _btnItem = map.Remap(_btnItem);
  _onObject = map.Remap(_onObject);
  _offObject = map.Remap(_offObject);
  _group = map.Remap(_group);
  _txtDescTrans = map.Remap(_txtDescTrans);
}

void UISettingsToggle::RegisterLayoutType() {
  engine::LayoutRegistry::Register<UISettingsToggle>(
      "UISettingsToggle",
      engine::LayoutPropertyList<UISettingsToggle>(
          SettingItemBaseFields(), std::vector<engine::LayoutProperty<UISettingsToggle>>{
                                       engine::LayoutField("_toggleTrans", &UISettingsToggle::_toggleTrans),
                                       engine::LayoutField("_btnItem", &UISettingsToggle::_btnItem),
                                       engine::LayoutField("_onObject", &UISettingsToggle::_onObject),
                                       engine::LayoutField("_offObject", &UISettingsToggle::_offObject),
                                       engine::LayoutField("_group", &UISettingsToggle::_group),
                                       engine::LayoutField("_txtDescTrans", &UISettingsToggle::_txtDescTrans),
                                   }));
}

}  // namespace mavo::ui
