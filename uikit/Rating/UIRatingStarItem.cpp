/*
 * Runs a single star: a tap flips it, then hands its Id to whoever set OnClickStar. In a row that
 * is UIRatingStars::SetValue, which sets every star again from the tapped number, so the star's
 * own flip is only provisional. Tapping star 3 while the row stands at 3 turns it off for a moment
 * and the row lights it again.
 */
#include "engine/ui/layout/LayoutRegistry.h"

#include "engine/ui/layout/ComponentSchema.h"
#include "uikit/Rating/UIRatingStarItem.h"

namespace mavo::ui {

void UIRatingStarItem::Awake() {
  if (_btnTrigger) _btnTrigger->onClick.AddListener([this] {
    SetValue(!_value);
    if (OnClickStar) OnClickStar(Id);
  });
  Init(true);
}

// Also applies the unlit look when the value is already false, so whatever the template left
// active is corrected.
void UIRatingStarItem::Init(bool autoHideTrigger) {
  SetValue(false);
  if (!autoHideTrigger || !_btnTrigger) return;
  // Invisible but still a touch target.
  if (auto* image = _btnTrigger->GetComponent<engine::Image>()) image->color = {1, 1, 1, 0};
}

// The callback runs before _value changes, so Value() inside it still gives the old state. The two
// objects are switched even when the value is the same, which lets Init use this as a reset.
void UIRatingStarItem::SetValue(bool value) {
  if (value != _value && OnValueChanged) OnValueChanged(value);
  _value = value;
  if (_objectOn) _objectOn->SetActive(value);
  if (_objectOff) _objectOff->SetActive(!value);
}

void UIRatingStarItem::SetStarImage(std::shared_ptr<engine::Sprite> on, std::shared_ptr<engine::Sprite> off) {
  SetStarOnImage(std::move(on));
  SetStarOffImage(std::move(off));
}
void UIRatingStarItem::SetStarOnImage(std::shared_ptr<engine::Sprite> sprite) {
  if (_startOnImg) _startOnImg->sprite = std::move(sprite);
}
void UIRatingStarItem::SetStarOffImage(std::shared_ptr<engine::Sprite> sprite) {
  if (_startOffImg) _startOffImg->sprite = std::move(sprite);
}
void UIRatingStarItem::SetStarImageColor(engine::Color on, engine::Color off) {
  SetStarOnImageColor(on);
  SetStarOffImageColor(off);
}
void UIRatingStarItem::SetStarOnImageColor(engine::Color color) {
  if (_startOnImg) _startOnImg->color = color;
}
void UIRatingStarItem::SetStarOffImageColor(engine::Color color) {
  if (_startOffImg) _startOffImg->color = color;
}

void UIRatingStarItem::Describe(engine::ComponentSchema& schema) {
  schema.Field("_btnTrigger", &UIRatingStarItem::_btnTrigger)
      .Field("_objectOn", &UIRatingStarItem::_objectOn)
      .Field("_objectOff", &UIRatingStarItem::_objectOff)
      .Field("_startOnImg", &UIRatingStarItem::_startOnImg)
      .Field("_startOffImg", &UIRatingStarItem::_startOffImg)
      .Field("Id", &UIRatingStarItem::Id);
}
SPOTDIFF_COMPONENT(UIRatingStarItem, "UIRatingStarItem");

}  // namespace mavo::ui
