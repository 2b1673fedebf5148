#pragma once
// Children in a grid of equal cells, filled from `startCorner` along `startAxis`. The number of
// columns (or rows) is fixed by the constraint, or as many as fit the rectangle when flexible.
#include "engine/ui/LayoutGroup.h"

namespace engine {

class ComponentSchema;

class GridLayoutGroup : public Behaviour<GridLayoutGroup, LayoutGroup> {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(ComponentSchema& schema);
  enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
  void SetLayoutVertical() override { SetCellsAlongAxis(1); }

 private:
  int ConstraintCount() const { return constraintCount < 1 ? 1 : constraintCount; }
  void SetCellsAlongAxis(int axis);
};

}  // namespace engine
