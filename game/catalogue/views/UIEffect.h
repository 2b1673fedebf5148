#pragma once
// The locked look of a list item: while enabled, its target graphic is drawn greyed and dimmed;
// disabled, the colour it had comes back.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class ComponentSchema;
class Graphic;
}  // namespace engine

namespace game {

class UIEffect : public engine::Behaviour<UIEffect> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  engine::Ref<engine::Graphic> target;
  engine::Color effectColor{0.55f, 0.55f, 0.6f, 1.0f};

  void SetEffect(bool on);
  bool IsOn() const { return _on; }

 private:
  bool _on = false;
  engine::Color _restColor = engine::Color::White();
};

}  // namespace game
