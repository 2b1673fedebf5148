/*
 * Runs the click listeners only for a primary pointer on an active, enabled, interactable button.
 */
#include "engine/ui/Button.h"

#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {

void Button::OnPointerClick(PointerEventData& data) {
  if (!IsPrimaryPointer(data) || !IsActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

SPOTDIFF_COMPONENT(Button, "Button");

}  // namespace engine
