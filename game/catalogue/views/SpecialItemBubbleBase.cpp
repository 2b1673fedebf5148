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

void SpecialItemBubbleBase::ShowBubble(engine::GameObject* parent, bool isLeft) {
  if (parent) GetGameObject()->SetParent(parent);
  engine::RectTransform* rect = engine::RectTransform::Of(GetGameObject());
  rect->anchoredPosition = isLeft ? pos1 : pos2;
  _isCheckClickOther = true;
  BubbleBase::ShowBubble();
}

}  // namespace game
