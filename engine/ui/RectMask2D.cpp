/*
 * Works out the padded rectangle of a mask and answers whether a pointer hit falls inside it. The
 * local rectangle is the base for both uses: the world box wraps its transformed corners, while
 * hit tests bring the screen point back into local space, so they stay exact under rotation.
 */
#include "engine/ui/RectMask2D.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {

Rect RectMask2D::LocalClipRect() const {
  auto* rect = GetComponent<RectTransform>();
  if (!rect) return {};
  Rect r = rect->GetRect();
  float xMin = r.x + padding.x, yMin = r.y + padding.y;
  // Padding wider than the rectangle collapses the area instead of turning it inside out: x from
  // -50 to 50 with left 70 and right 40 gives 20 to 20.
  float xMax = std::max(xMin, r.XMax() - padding.z), yMax = std::max(yMin, r.YMax() - padding.w);
  return Rect::MinMax(xMin, yMin, xMax, yMax);
}

Rect RectMask2D::WorldClipRect() const {
  auto* rect = GetComponent<RectTransform>();
  if (!rect) return {};
  Rect local = LocalClipRect();
  Affine2D m = rect->WorldMatrix();
  Vector2 corners[4] = {m.Apply(local.Min()), m.Apply({local.x, local.YMax()}), m.Apply(local.Max()),
                        m.Apply({local.XMax(), local.y})};
  float xMin = corners[0].x, xMax = xMin, yMin = corners[0].y, yMax = yMin;
  for (Vector2 c : corners) {
    xMin = std::min(xMin, c.x);
    xMax = std::max(xMax, c.x);
    yMin = std::min(yMin, c.y);
    yMax = std::max(yMax, c.y);
  }
  return Rect::MinMax(xMin, yMin, xMax, yMax);
}

bool RectMask2D::IsRaycastLocationValid(Vector2 screenPoint) const {
  // A disabled mask lets hits through.
  return !IsActiveAndEnabled() || ContainsScreenPoint(screenPoint);
}

bool RectMask2D::ContainsScreenPoint(Vector2 screenPoint) const {
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(GetComponent<RectTransform>(), screenPoint, local))
    return false;
  Rect r = LocalClipRect();
  return local.x >= r.x && local.x <= r.XMax() && local.y >= r.y && local.y <= r.YMax();
}

void RectMask2D::Describe(ComponentSchema& schema) { schema.Field("padding", &RectMask2D::padding); }
SPOTDIFF_COMPONENT(RectMask2D, "RectMask2D");

}  // namespace engine
