/*
 * Drives the gap row between panel rows. Init caches the rect that the height setter and the
 * layout pass act on, while the line and the sprites are reached through template references; a
 * setter whose reference is empty does nothing.
 */
#include "uikit/Settings/UISettingsRows.h"

#include "engine/ui/layout/ComponentSchema.h"

namespace mavo::ui {

void UISettingsGroupFiller::Init() {
  InitChildrenPosList();
  rectTransform = engine::Ref<engine::RectTransform>(engine::RectTransform::Of(GetGameObject()));
}

// Mirrors the whole row by its x scale, 1 or -1, instead of moving the recorded children. The
// scale is assigned and not multiplied, so repeated passes give the same result.
int UISettingsGroupFiller::UpdateLayout() {
  const int dir = Direction();
  if (rectTransform) rectTransform->localScale = {static_cast<float>(dir), 1, 1};
  return dir;
}

// Set this before the gap joins a panel, since AddChild reads the height at that moment.
void UISettingsGroupFiller::SetFillerRectHeight(int height) {
  if (rectTransform)
    rectTransform->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, static_cast<float>(height));
}
// Resizes the line and leaves the row's own rect alone.
void UISettingsGroupFiller::SetFillerRectLineHeight(int height) {
  if (_splitLine)
    _splitLine->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, static_cast<float>(height));
}
void UISettingsGroupFiller::SetBackground(std::shared_ptr<engine::Sprite> sprite) {
  if (_backgroundImage) _backgroundImage->sprite = std::move(sprite);
}
void UISettingsGroupFiller::SetSplitLineImg(std::shared_ptr<engine::Sprite> sprite) {
  if (_splitLineImg) _splitLineImg->sprite = std::move(sprite);
}

void UISettingsGroupFiller::Describe(engine::ComponentSchema& schema) {
  UISettingItemBase::Describe(schema);
  schema.Field("_splitLine", &UISettingsGroupFiller::_splitLine)
      .Field("_splitLineImg", &UISettingsGroupFiller::_splitLineImg);
}
SPOTDIFF_COMPONENT(UISettingsGroupFiller, "UISettingsGroupFiller");

}  // namespace mavo::ui
