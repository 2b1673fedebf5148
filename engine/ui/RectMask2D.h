#pragma once
// Clips the object's descendants to its own rectangle, shrunk by `padding`; needs no graphic.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/RaycastFilter.h"

namespace engine {

class ComponentSchema;

class RectMask2D : public Behaviour<RectMask2D>, public ICanvasRaycastFilter {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(ComponentSchema& schema);
  Vector4 padding;  // left, bottom, right, top, in rectangle units; negative values grow the area

  // The clipped area in the object's own rectangle space.
  Rect LocalClipRect() const;
  // World (screen) bounding box of the clipped area.
  Rect WorldClipRect() const;
  bool ContainsScreenPoint(Vector2 screenPoint) const;
  // Pointer hits on the clipped objects count only inside the area.
  bool IsRaycastLocationValid(Vector2 screenPoint) const override;
};

}  // namespace engine
