/*
 * Gives concrete layout groups their shared steps. The input calls gather the children to lay out;
 * a derived group then stores its totals per axis with SetLayoutInputForAxis, and the size getters
 * report them to the parent. In the placing phase it takes a start from StartOffset and puts each
 * child there with SetChildAlongAxis. Being enabled or disabled adds the group to the layout pass
 * or removes it.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {

RectTransform* LayoutGroup::OwnRect() const { return RectTransform::Of(GetGameObject()); }

void LayoutGroup::CollectChildren() {
  _rectChildren.clear();
  GameObject* owner = GetGameObject();
  if (!owner) return;
  for (GameObject* child : owner->Children()) {
    if (!child->ActiveInHierarchy() || LayoutUtility::IgnoresLayout(child)) continue;
    if (auto* rect = child->GetComponent<RectTransform>()) _rectChildren.push_back(rect);
  }
}

void LayoutGroup::CalculateLayoutInputHorizontal() { CollectChildren(); }
// Collected again because the horizontal placement has run since the first collection.
void LayoutGroup::CalculateLayoutInputVertical() { CollectChildren(); }

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
  AxisOf(_totalMin, axis) = min;
  AxisOf(_totalPreferred, axis) = preferred;
  AxisOf(_totalFlexible, axis) = flexible;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
  return axis == 0 ? HorizontalAlignment(childAlignment) : VerticalAlignmentFromTop(childAlignment);
}

// Surplus space is shared out by alignment. With width 200, padding 10 on both sides and content
// 100, the surplus is 80, so centred content starts at 10 + 40 = 50. Content that is too large
// gives a negative surplus and, when centred, overflows both ends equally.
float LayoutGroup::StartOffset(int axis, float requiredSpaceWithoutPadding) const {
  float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.Horizontal() : padding.Vertical());
  float available = AxisOf(OwnRect()->GetRect().Size(), axis);
  float surplus = available - required;
  return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float scale) {
  if (!child) return;
  child->anchorMin = {0, 1};
  child->anchorMax = {0, 1};
  float size = AxisOf(child->sizeDelta, axis);
  if (axis == 0) {
    child->anchoredPosition.x = pos + size * child->pivot.x * scale;
  } else {
    child->anchoredPosition.y = -pos - size * (1 - child->pivot.y) * scale;
  }
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size, float scale) {
  if (!child) return;
  child->anchorMin = {0, 1};
  child->anchorMax = {0, 1};
  // Both anchors sit on one point, so sizeDelta is the size itself. Scale affects just the pivot
  // offset below.
  AxisOf(child->sizeDelta, axis) = size;
  if (axis == 0) {
    child->anchoredPosition.x = pos + size * child->pivot.x * scale;
  } else {
    // Anchored y grows upwards while pos grows downwards. For pos 20, size 40 and pivot 0.5 the
    // result is -40, which puts the top edge at -20.
    child->anchoredPosition.y = -pos - size * (1 - child->pivot.y) * scale;
  }
}

void LayoutGroup::OnEnable() { LayoutRebuilder::Register(this); }
void LayoutGroup::OnDisable() { LayoutRebuilder::Unregister(this); }

void LayoutGroup::Describe(ComponentSchema& schema) {
  schema
      .Nested("padding", &LayoutGroup::padding,
              RecordSchema<RectOffset>()
                  .Field("left", &RectOffset::left)
                  .Field("right", &RectOffset::right)
                  .Field("top", &RectOffset::top)
                  .Field("bottom", &RectOffset::bottom))
      .Enum("childAlignment", &LayoutGroup::childAlignment, TextAnchorNames());
}

}  // namespace engine
