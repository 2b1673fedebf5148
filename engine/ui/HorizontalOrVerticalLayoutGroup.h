#pragma once
// Lays children out in one row or one column: along the axis one after another with `spacing`,
// across it within the padded rectangle. With child control the group sets the children's sizes
// from their minimum, preferred and flexible sizes; force-expand makes every child flexible.
#include "engine/ui/LayoutGroup.h"

namespace engine {

class ComponentSchema;

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(ComponentSchema& schema);
  float spacing = 0;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool childScaleWidth = false;  // children's scales count in their sizes
  bool childScaleHeight = false;
  bool reverseArrangement = false;

 protected:
  HorizontalOrVerticalLayoutGroup() = default;
  HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup& other) = default;

  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  void ChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min, float& preferred,
                  float& flexible) const;
};

}  // namespace engine
