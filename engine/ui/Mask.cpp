/*
 * Turns the object's own rectangle into a clip area for drawing and a filter for pointer hits.
 * MaskEnabled decides whether the mask counts; WorldClipRect and ContainsScreenPoint do not check
 * it, so their callers must.
 */
#include "engine/ui/Mask.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {

bool Mask::MaskEnabled() const { return IsActiveAndEnabled() && GetComponent<Graphic>() != nullptr; }

Rect Mask::WorldClipRect() const {
  auto* rect = GetComponent<RectTransform>();
  return rect ? rect->WorldRect() : Rect{};
}

// A mask that is not enabled accepts every point, so it blocks no hits.
bool Mask::IsRaycastLocationValid(Vector2 screenPoint) const {
  return !MaskEnabled() || ContainsScreenPoint(screenPoint);
}

bool Mask::ContainsScreenPoint(Vector2 screenPoint) const {
  return RectTransformUtility::RectangleContainsScreenPoint(GetComponent<RectTransform>(), screenPoint);
}

void Mask::Describe(ComponentSchema& schema) { schema.Field("showMaskGraphic", &Mask::showMaskGraphic); }
SPOTDIFF_COMPONENT(Mask, "Mask");

}  // namespace engine
