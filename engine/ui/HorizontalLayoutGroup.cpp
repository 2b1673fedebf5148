/*
 * Runs the shared row-or-column code with isVertical false: widths are added up along the row,
 * while heights take the largest child.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, false);
}

void HorizontalLayoutGroup::CalculateLayoutInputVertical() {
  LayoutGroup::CalculateLayoutInputVertical();
  CalcAlongAxis(1, false);
}

SPOTDIFF_COMPONENT(HorizontalLayoutGroup, "HorizontalLayoutGroup");

}  // namespace engine
