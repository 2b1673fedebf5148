/*
 * Places the bubble in two steps: it is laid out under the tapped item, then handed back to the
 * parent it had at Awake without moving on screen.
 */
#include "game/catalogue/views/SpecialItemBubbleBase.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace game {

void SpecialItemBubbleBase::Describe(engine::ComponentSchema& schema) {
  BubbleBase::Describe(schema);
  schema.Field("pos1", &SpecialItemBubbleBase::pos1).Field("pos2", &SpecialItemBubbleBase::pos2);
}
SPOTDIFF_COMPONENT(SpecialItemBubbleBase, "SpecialItemBubbleBase");

void SpecialItemBubbleBase::Awake() {
  BubbleBase::Awake();
  _home = engine::Ref<engine::GameObject>(GetGameObject()->Parent());
}

void SpecialItemBubbleBase::ShowBubble(engine::GameObject* parent, bool isLeft) {
  engine::RectTransform* rect = engine::RectTransform::Of(GetGameObject());
  if (parent) rect->SetParent(parent, false);
  rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
  // For a left-column item the bubble's top left corner is set at pos1 from the item's centre; the
  // right column mirrors this with the top right corner and pos2.
  rect->pivot = isLeft ? engine::Vector2{0, 1} : engine::Vector2{1, 1};
  rect->anchoredPosition = isLeft ? pos1 : pos2;
  if (engine::GameObject* home = _home.Get(); home && parent) {
    // True keeps the world position, so the place found under the item survives the change of
    // parent.
    rect->SetParent(home, true);
    GetGameObject()->SetAsLastSibling();
  }
  _isCheckClickOther = true;
  BubbleBase::ShowBubble();
}

}  // namespace game
