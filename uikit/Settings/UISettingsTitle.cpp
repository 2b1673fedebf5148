/*
 * Lays out and styles the title bar. Init hooks the back button to OnClickBack, and UpdateLayout
 * places and mirrors that button after the inherited layout helpers have run. The setters skip a
 * missing part, so a template may leave out the back button or the background image.
 */
#include "uikit/Settings/UISettingsRows.h"

#include "engine/ui/layout/ComponentSchema.h"

namespace mavo::ui {

void UISettingsTitle::Init() {
  InitChildrenPosList();
  // OnClickBack is looked up at click time, so it may be assigned after Init. Each Init call adds
  // one more listener.
  if (_btnBack) _btnBack->onClick.AddListener([this] {
    if (OnClickBack) OnClickBack();
  });
}

int UISettingsTitle::UpdateLayout() {
  const int dir = Direction();
  ResortChildren(dir, 0);
  OnResortTxtDesc();
  if (_btnBack) {
    // The arrow sits at the edge where reading starts and points the other way.
    engine::RectTransform* rect = engine::RectTransform::Of(_btnBack->GetGameObject());
    const float edge = _isRTLLayout ? 1.0f : 0.0f;
    rect->anchorMin.x = rect->anchorMax.x = edge;
    // Right to left gives edge 1 and x = 80 * -1 = -80, inside the right edge. _isRTLLayout and
    // dir have to agree, or the button would land outside the bar.
    rect->anchoredPosition.x = kBackButtonX * dir;
    rect->localScale = {static_cast<float>(dir), 1, 1};
  }
  return dir;
}

void UISettingsTitle::SetTitleText(const std::string& text) {
  if (_txtTitle) _txtTitle->text = text;
}
void UISettingsTitle::SetTitleTextColor(engine::Color color) {
  if (_txtTitle) _txtTitle->color = color;
}
void UISettingsTitle::SetBtnBackImage(std::shared_ptr<engine::Sprite> sprite) {
  if (!_btnBack) return;
  if (auto* image = _btnBack->GetComponent<engine::Image>()) image->sprite = std::move(sprite);
}
void UISettingsTitle::SetBtnBackImageColor(engine::Color color) {
  if (!_btnBack) return;
  if (auto* image = _btnBack->GetComponent<engine::Image>()) image->color = color;
}
void UISettingsTitle::SetBackground(std::shared_ptr<engine::Sprite> sprite) {
  if (_backgroundImage) _backgroundImage->sprite = std::move(sprite);
}
void UISettingsTitle::SetSafeOffset(float y) {
  // Moves from the current position, so repeated calls add up: 44 twice lowers y by 88.
  if (_rectTransform) _rectTransform->anchoredPosition.y -= y;
}
void UISettingsTitle::SetBannerWidth(float width) {
  if (_rectTransform) _rectTransform->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
}

void UISettingsTitle::Describe(engine::ComponentSchema& schema) {
  UISettingItemBase::Describe(schema);
  schema.Field("_btnBack", &UISettingsTitle::_btnBack)
      .Field("_txtTitle", &UISettingsTitle::_txtTitle);
}
SPOTDIFF_COMPONENT(UISettingsTitle, "UISettingsTitle");

}  // namespace mavo::ui
