#pragma once
// Clips the object's descendants to the rectangle of the graphic on the same object. The
// renderer clips to the rectangle; whether the mask's own graphic is drawn is `showMaskGraphic`.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/RaycastFilter.h"

namespace engine {

class ComponentSchema;

class Mask : public Behaviour<Mask>, public ICanvasRaycastFilter {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(ComponentSchema& schema);
  bool showMaskGraphic = true;

  // Masks only with a graphic on the object, as the graphic gives the mask's shape.
  bool MaskEnabled() const;
  // World (screen) bounding box of the masked area.
  Rect WorldClipRect() const;
  bool ContainsScreenPoint(Vector2 screenPoint) const;
  // Pointer hits on the masked objects count only inside the mask.
  bool IsRaycastLocationValid(Vector2 screenPoint) const override;
};

}  // namespace engine
