/*
 * Turns taps on single stars into one value for the row. Awake gathers the child stars and points
 * their taps at SetValue, which stores the value, tells the listener and repaints the stars.
 */
#include "engine/ui/layout/LayoutRegistry.h"

#include "engine/ui/layout/ComponentSchema.h"
#include "uikit/Rating/UIRatingStars.h"

namespace mavo::ui {

void UIRatingStars::Awake() {
  _enabled = true;
  CollectStars();
  for (UIRatingStarItem* star : _stars) {
    star->SetValue(false);
    star->OnClickStar = [this](int id) { SetValue(id); };
  }
}

// Looks at direct children only. The image setters call it too, so they also work before Awake has
// run.
void UIRatingStars::CollectStars() {
  _stars.clear();
  for (engine::GameObject* child : GetGameObject()->Children())
    if (auto* star = child->GetComponent<UIRatingStarItem>()) _stars.push_back(star);
}

// Ignored until Awake enables the row. The listener hears of a repeated value too, and before the
// stars are repainted. With Ids 1 to 5, value 3 lights 1, 2 and 3, and 0 clears the row.
void UIRatingStars::SetValue(int value) {
  if (!_enabled) return;
  _value = value;
  if (OnValueChanged) OnValueChanged(value);
  for (UIRatingStarItem* star : _stars) star->SetValue(star->Id <= value);
}

void UIRatingStars::SetIsRTL(bool rtl) {
  _isRtl = rtl;
  if (_layout) _layout->reverseArrangement = rtl;
}

void UIRatingStars::SetStarsImg(std::shared_ptr<engine::Sprite> on, std::shared_ptr<engine::Sprite> off) {
  CollectStars();
  for (UIRatingStarItem* star : _stars) star->SetStarImage(on, off);
}

void UIRatingStars::SetStartsImageColor(engine::Color on, engine::Color off) {
  CollectStars();
  for (UIRatingStarItem* star : _stars) star->SetStarImageColor(on, off);
}

void UIRatingStars::Describe(engine::ComponentSchema& schema) {
  schema.Field("_layout", &UIRatingStars::_layout);
}
SPOTDIFF_COMPONENT(UIRatingStars, "UIRatingStars");

}  // namespace mavo::ui
