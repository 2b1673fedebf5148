#pragma once
// The one tooltip bubble of the special list, shown over a locked item: right of a
// left-column item, left of a right-column one. It is placed from the item and then drawn from
// its own place in the list, so the rows after the item do not cover it.
#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "game/foundation/BubbleBase.h"

namespace engine {
class ComponentSchema;
class Transform;
}  // namespace engine

namespace game {

class SpecialItemBubbleBase : public engine::Behaviour<SpecialItemBubbleBase, BubbleBase> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  engine::Vector2 pos1{20, -80};
  engine::Vector2 pos2{-20, -80};

  // Moves the bubble under `parent` and shows it there.
  void ShowBubble(engine::GameObject* parent, bool isLeft);
  using BubbleBase::ShowBubble;

  void Awake() override;

 private:
  engine::Ref<engine::GameObject> _home;
};

}  // namespace game
