/*
 * Lays out a section header for the reading direction and the device. UpdateLayout runs the
 * inherited helpers first, then stretches and shifts the label. SetSpliterRectOffset replaces that
 * shift with an equal inset on both sides, which lasts until the next UpdateLayout.
 */
#include "uikit/Settings/UISettingsRows.h"

#include "engine/ui/layout/ComponentSchema.h"
#include "uikit/Util/UIUtils.h"

namespace mavo::ui {

int UISettingsSpliter::UpdateLayout() {
  const int dir = Direction();
  const int offset = UIUtils::GetDeviceType() == DeviceType::Phone ? kPhoneOffset : 0;
  ResortChildren(dir, offset);
  OnResortTxtDesc();
  if (_txtDesc) {
    // The label keeps the row's width and moves away from the edge where reading starts.
    engine::RectTransform* rect = engine::RectTransform::Of(_txtDesc->GetGameObject());
    rect->anchorMin.x = 0;
    rect->anchorMax.x = 1;
    // Both edges get the same shift: on a phone a direction of 1 gives 40, and -1 gives -40.
    const float shift = static_cast<float>(dir * offset);
    rect->SetOffsetMin({shift, rect->offsetMin().y});
    rect->SetOffsetMax({shift, rect->offsetMax().y});
  }
  return dir;
}

void UISettingsSpliter::SetSpliterRectOffset(float n) {
  if (!_txtDesc) return;
  engine::RectTransform* rect = engine::RectTransform::Of(_txtDesc->GetGameObject());
  rect->SetOffsetMin({n, rect->offsetMin().y});
  // The right offset is negative, so n = 30 makes a stretched label 60 narrower.
  rect->SetOffsetMax({-n, rect->offsetMax().y});
}

void UISettingsSpliter::OnResortText(bool isRTL) {
  if (_txtDesc) _txtDesc->alignment = isRTL ? engine::TextAnchor::MiddleRight : engine::TextAnchor::MiddleLeft;
}

void UISettingsSpliter::Describe(engine::ComponentSchema& schema) {
  UISettingItemBase::Describe(schema);
}
SPOTDIFF_COMPONENT(UISettingsSpliter, "UISettingsSpliter");

}  // namespace mavo::ui
