#pragma once
// The contracts of the layout pass and the size queries layout groups and fitters use.
//
// A pass over a subtree first asks every element for its sizes, children before parents
// (CalculateLayoutInput*), then lets controllers place and size, parents before children
// (SetLayout*): the horizontal axis completes before the vertical one, so heights may
// depend on final widths (wrapped text).
#include "engine/core/Math.h"

namespace engine {

class GameObject;
class RectTransform;

// Sizes an element offers; a negative value gives no opinion. Among the elements of one object,
// the highest priority with an opinion wins, and within a priority the largest value.
struct ILayoutElement {
  virtual ~ILayoutElement() = default;
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  virtual float MinWidth() const { return -1; }
  virtual float PreferredWidth() const { return -1; }
  virtual float FlexibleWidth() const { return -1; }
  virtual float MinHeight() const { return -1; }
  virtual float PreferredHeight() const { return -1; }
  virtual float FlexibleHeight() const { return -1; }
  virtual int LayoutPriority() const { return 0; }
};

// Drives rect transforms during the pass.
struct ILayoutController {
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};
// Controls its own rectangle (fitters); runs before the other controllers of its object.
struct ILayoutSelfController : ILayoutController {};
// Controls its children's rectangles (layout groups).
struct ILayoutGroup : ILayoutController {};
// An element whose parent group leaves it out.
struct ILayoutIgnorer {
  virtual ~ILayoutIgnorer() = default;
  virtual bool IgnoreLayout() const = 0;
};

namespace LayoutUtility {
// axis: 0 horizontal, 1 vertical.
float GetMinSize(const RectTransform* rect, int axis);
// Never below the minimum size.
float GetPreferredSize(const RectTransform* rect, int axis);
float GetFlexibleSize(const RectTransform* rect, int axis);
inline float GetMinWidth(const RectTransform* rect) { return GetMinSize(rect, 0); }
inline float GetMinHeight(const RectTransform* rect) { return GetMinSize(rect, 1); }
inline float GetPreferredWidth(const RectTransform* rect) { return GetPreferredSize(rect, 0); }
inline float GetPreferredHeight(const RectTransform* rect) { return GetPreferredSize(rect, 1); }
// Whether an active, enabled component of the object is a layout group.
bool HasActiveLayoutGroup(const GameObject* object);
// Whether an active, enabled ignorer of the object asks to be left out.
bool IgnoresLayout(const GameObject* object);
}  // namespace LayoutUtility

inline float& AxisOf(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
inline float AxisOf(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace engine
