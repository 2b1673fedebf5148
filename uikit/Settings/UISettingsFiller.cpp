/*
 * Gives an empty spacer its height by resizing its own rect along the vertical axis; no template
 * fields are described.
 */
#include "uikit/Settings/UISettingsPage.h"

#include "engine/ui/layout/ComponentSchema.h"

namespace mavo::ui {

void UISettingsFiller::SetFillerRectHeight(float height) {
  engine::RectTransform::Of(GetGameObject())->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
}

void UISettingsFiller::Describe(engine::ComponentSchema&) {}
SPOTDIFF_COMPONENT(UISettingsFiller, "UISettingsFiller");

}  // namespace mavo::ui
