/*
 * Runs an on/off row. A click flips the value, tells the group and then calls OnClickToggle, while
 * SetValue changes just the value and the two look objects. Code can therefore set the state
 * without triggering the click callback.
 */
#include "uikit/Settings/UISettingsRows.h"

#include "engine/ui/layout/ComponentSchema.h"

namespace mavo::ui {

void UISettingsToggle::Init() {
  InitChildrenPosList();
  if (_btnItem) _btnItem->onClick.AddListener([this] { OnClickItemEvent(); });
  // The row is off before the group sees it. A value set earlier is lost here, so the real one is
  // set after Init.
  SetValue(false);
  if (_group) _group->RegisterToggle(this);
}

int UISettingsToggle::UpdateLayout() {
  const int dir = Direction();
  ResortChildren(dir, 0);
  OnResortTxtDesc();
  // Runs after OnResortTxtDesc, so the background height is taken from the label as that step left
  // it.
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
  // Reads _value afresh, so the listener gets the final state if the group changed it in the step
  // before.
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

void UISettingsToggle::Describe(engine::ComponentSchema& schema) {
  UISettingItemBase::Describe(schema);
  schema.Field("_toggleTrans", &UISettingsToggle::_toggleTrans)
      .Field("_btnItem", &UISettingsToggle::_btnItem)
      .Field("_onObject", &UISettingsToggle::_onObject)
      .Field("_offObject", &UISettingsToggle::_offObject)
      .Field("_group", &UISettingsToggle::_group)
      .Field("_txtDescTrans", &UISettingsToggle::_txtDescTrans);
}
SPOTDIFF_COMPONENT(UISettingsToggle, "UISettingsToggle");

}  // namespace mavo::ui
