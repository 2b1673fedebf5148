/*
 * Shares the measuring and placing code of rows and columns. For each axis, CalcAlongAxis turns
 * the children's sizes into minimum, preferred and flexible totals, and SetChildrenAlongAxis later
 * divides the actual size using those stored totals, so it must run second. Along the group's
 * direction children follow one another; across it each is placed on its own. Both passes get
 * child sizes from ChildSizes, which keeps them in agreement.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand,
                                                 float& min, float& preferred, float& flexible) const {
  // A child whose size is not controlled reports its current size as both minimum and preferred,
  // so its slot does not shrink below it.
  if (!controlSize) {
    min = AxisOf(child->sizeDelta, axis);
    preferred = min;
    flexible = 0;
  } else {
    min = LayoutUtility::GetMinSize(child, axis);
    preferred = LayoutUtility::GetPreferredSize(child, axis);
    flexible = LayoutUtility::GetFlexibleSize(child, axis);
  }
  // Forced expansion gives a child at least one share of spare room, even when its size is not
  // controlled; then its slot grows but the child does not.
  if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  float combinedPadding = axis == 0 ? padding.Horizontal() : padding.Vertical();
  bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
  bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
  bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
  // True when the axis runs across the group: height in a row, width in a column.
  bool alongOtherAxis = isVertical != (axis == 1);
  const auto& children = RectChildren();
  for (RectTransform* child : children) {
    float min, preferred, flexible;
    ChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
    if (useScale) {
      float scale = axis == 0 ? child->localScale.x : child->localScale.y;
      min *= scale;
      preferred *= scale;
      flexible *= scale;
    }
    // With preferred sizes 50 and 80, spacing 10 and total padding 20, the preferred total is 100
    // across the group and 160 along it.
    if (alongOtherAxis) {
      totalMin = std::max(min + combinedPadding, totalMin);
      totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + spacing;
      totalPreferred += preferred + spacing;
      totalFlexible += flexible;
    }
  }
  // Every child added a gap, so the one after the last is removed; an empty group added none.
  if (!alongOtherAxis && !children.empty()) {
    totalMin -= spacing;
    totalPreferred -= spacing;
  }
  // Keeps preferred from falling below minimum, so the interpolation range used when placing
  // children is never negative.
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  float size = AxisOf(OwnRect()->GetRect().Size(), axis);
  bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
  bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
  bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float alignment = AlignmentOnAxis(axis);
  bool alongOtherAxis = isVertical != (axis == 1);
  // A copy, so that reversing affects only this placement and not the group's own child list.
  std::vector<RectTransform*> children = RectChildren();
  if (reverseArrangement) std::reverse(children.begin(), children.end());

  if (alongOtherAxis) {
    float innerSize = size - (axis == 0 ? padding.Horizontal() : padding.Vertical());
    for (RectTransform* child : children) {
      float min, preferred, flexible;
      ChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
      float scale = useScale ? (axis == 0 ? child->localScale.x : child->localScale.y) : 1.0f;
      // The inner max keeps the upper bound from dropping below the lower one, which std::clamp
      // requires. With 200 inside the padding, a child of minimum 50 and preferred 80 gets 80, or
      // the full 200 if it is flexible.
      float required = std::clamp(innerSize, min, std::max(min, flexible > 0 ? size : preferred));
      float start = StartOffset(axis, required * scale);
      if (controlSize) {
        SetChildAlongAxis(child, axis, start, required, scale);
      } else {
        // The child keeps its size and is shifted within its slot: 80 in a slot of 200 at
        // alignment 0.5 moves by 60.
        float offsetInCell = (required - AxisOf(child->sizeDelta, axis)) * alignment;
        SetChildAlongAxis(child, axis, start + offsetInCell, scale);
      }
    }
    return;
  }

  float pos = axis == 0 ? padding.left : padding.top;
  float flexibleMultiplier = 0;
  float surplus = size - TotalPreferred(axis);
  if (surplus > 0) {
    // With nothing flexible, the children move as one block to the aligned position. Otherwise the
    // surplus is shared by weight: 100 spare over a total of 2 gives 50 per unit.
    if (TotalFlexible(axis) == 0) {
      pos = StartOffset(axis, TotalPreferred(axis) - (axis == 0 ? padding.Horizontal() : padding.Vertical()));
    } else if (TotalFlexible(axis) > 0) {
      flexibleMultiplier = surplus / TotalFlexible(axis);
    }
  }
  float minMaxLerp = 0;
  // Says how far children grow from minimum to preferred: size 150 between totals of 100 and 200
  // gives 0.5. Equal totals are skipped to avoid dividing by zero.
  if (TotalMin(axis) != TotalPreferred(axis))
    minMaxLerp = Clamp01((size - TotalMin(axis)) / (TotalPreferred(axis) - TotalMin(axis)));
  for (RectTransform* child : children) {
    float min, preferred, flexible;
    ChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
    float scale = useScale ? (axis == 0 ? child->localScale.x : child->localScale.y) : 1.0f;
    // Flexible room is added only once the preferred sizes are met, because the multiplier stays 0
    // without a surplus.
    float childSize = Lerp(min, preferred, minMaxLerp) + flexible * flexibleMultiplier;
    if (controlSize) {
      SetChildAlongAxis(child, axis, pos, childSize, scale);
    } else {
      float offsetInCell = (childSize - AxisOf(child->sizeDelta, axis)) * alignment;
      SetChildAlongAxis(child, axis, pos + offsetInCell, scale);
    }
    // Advances by the scaled size, so the next child starts after the room this one visibly takes.
    pos += childSize * scale + spacing;
  }
}

void HorizontalOrVerticalLayoutGroup::Describe(ComponentSchema& schema) {
  using G = HorizontalOrVerticalLayoutGroup;
  LayoutGroup::Describe(schema);
  schema.Field("spacing", &G::spacing)
      .Field("childForceExpandWidth", &G::childForceExpandWidth)
      .Field("childForceExpandHeight", &G::childForceExpandHeight)
      .Field("childControlWidth", &G::childControlWidth)
      .Field("childControlHeight", &G::childControlHeight)
      .Field("childScaleWidth", &G::childScaleWidth)
      .Field("childScaleHeight", &G::childScaleHeight)
      .Field("reverseArrangement", &G::reverseArrangement);
}

}  // namespace engine
