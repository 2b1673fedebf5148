/*
 * Swaps the target graphic's colour for effectColor and later restores the colour it replaced.
 */
#include "game/catalogue/views/UIEffect.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace game {

void UIEffect::Describe(engine::ComponentSchema& schema) {
  schema.Field("target", &UIEffect::target).Field("effectColor", &UIEffect::effectColor);
}
SPOTDIFF_COMPONENT(UIEffect, "UIEffect");

void UIEffect::SetEffect(bool on) {
  // Without this check, a second switch-on would save effectColor as the rest colour and lose the
  // original.
  if (on == _on) return;
  _on = on;
  engine::Graphic* graphic = target.Get();
  if (!graphic) return;
  if (on) {
    _restColor = graphic->color;
    graphic->color = effectColor;
  } else {
    graphic->color = _restColor;
  }
}

}  // namespace game
