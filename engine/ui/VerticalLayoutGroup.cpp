/*
 * Runs the shared layout code with its vertical flag set for both axes, after the base class has
 * prepared each axis.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, true);
}

void VerticalLayoutGroup::CalculateLayoutInputVertical() {
  LayoutGroup::CalculateLayoutInputVertical();
  CalcAlongAxis(1, true);
}

SPOTDIFF_COMPONENT(VerticalLayoutGroup, "VerticalLayoutGroup");

}  // namespace engine
