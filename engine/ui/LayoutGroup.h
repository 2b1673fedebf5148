#pragma once
// Base of the layout groups: places the active children of its object (those not ignoring
// layout) inside its rectangle, less padding, aligned by `childAlignment`.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class ComponentSchema;

class RectTransform;

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  float Horizontal() const { return left + right; }
  float Vertical() const { return top + bottom; }
};

class LayoutGroup : public Component, public ILayoutElement, public ILayoutGroup {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(ComponentSchema& schema);
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  float MinWidth() const override { return _totalMin.x; }
  float PreferredWidth() const override { return _totalPreferred.x; }
  float FlexibleWidth() const override { return _totalFlexible.x; }
  float MinHeight() const override { return _totalMin.y; }
  float PreferredHeight() const override { return _totalPreferred.y; }
  float FlexibleHeight() const override { return _totalFlexible.y; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  LayoutGroup() = default;
  LayoutGroup(const LayoutGroup& other) = default;

  RectTransform* OwnRect() const;
  // The children laid out in the running pass.
  const std::vector<RectTransform*>& RectChildren() const { return _rectChildren; }
  void CollectChildren();
  void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
  float TotalMin(int axis) const { return AxisOf(_totalMin, axis); }
  float TotalPreferred(int axis) const { return AxisOf(_totalPreferred, axis); }
  float TotalFlexible(int axis) const { return AxisOf(_totalFlexible, axis); }
  // 0 start, 0.5 centre, 1 end along the axis (the top is the start of the vertical axis).
  float AlignmentOnAxis(int axis) const;
  // Where content of this size starts on the axis, padding and alignment applied.
  float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
  // Positions measured from the top-left of the group's rectangle, downwards for the vertical axis.
  static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float scale = 1);
  static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size, float scale);

 private:
  std::vector<RectTransform*> _rectChildren;
  Vector2 _totalMin, _totalPreferred, _totalFlexible;
};

}  // namespace engine
