#include "uikit/Settings/UISettingsPage.h"

namespace mavo::ui {

void UISettingsFiller::SetFillerRectHeight(float height) {
  engine::RectTransform::Of(GetGameObject())->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
}

void UISettingsFiller::RegisterLayoutType() { engine::LayoutRegistry::Register<UISettingsFiller>("UISettingsFiller"); }

}  // namespace mavo::ui
