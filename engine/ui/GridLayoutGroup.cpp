/*
 * Computes how much room a grid of equal cells asks for, then places the children in it. The input
 * methods turn the child count and constraint into columns and rows. The horizontal layout step
 * only sets anchors and cell sizes; the vertical step positions both axes, so it has to come last.
 * With a flexible constraint the row count depends on the rectangle's current width, so that width
 * must be settled before the vertical input is calculated.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {

namespace {
// Stands for "unbounded" when cells take no room; small enough that products stay in range.
constexpr int kManyCells = 1 << 20;

// Rounds up, so 7 children in 3 columns need 3 rows.
int CeilDiv(int a, int b) { return b <= 0 ? 0 : (a + b - 1) / b; }
}  // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  int count = static_cast<int>(RectChildren().size());
  int minColumns = 0, preferredColumns = 0;
  if (constraint == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = ConstraintCount();
  } else if (constraint == Constraint::FixedRowCount) {
    minColumns = preferredColumns = CeilDiv(count, ConstraintCount());
  } else {
    minColumns = 1;
    // Prefers a roughly square grid: 7 children give ceil(2.65) = 3 columns.
    preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  }
  // Each column counts as a cell plus a gap, and the gap after the last is taken off: 3 columns of
  // 100 with spacing 10 need 330 - 10 = 320, plus padding.
  SetLayoutInputForAxis(padding.Horizontal() + (cellSize.x + spacing.x) * static_cast<float>(minColumns) - spacing.x,
                        padding.Horizontal() + (cellSize.x + spacing.x) * static_cast<float>(preferredColumns) - spacing.x,
                        -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  LayoutGroup::CalculateLayoutInputVertical();
  int count = static_cast<int>(RectChildren().size());
  int minRows = 0;
  if (constraint == Constraint::FixedColumnCount) {
    minRows = CeilDiv(count, ConstraintCount());
  } else if (constraint == Constraint::FixedRowCount) {
    minRows = ConstraintCount();
  } else {
    float width = OwnRect()->GetRect().width;
    // Adding one spacing to the width makes up for the last column having no gap after it: 320
    // wide with cells of 100 and spacing 10 gives 330 / 110 = 3 columns. The 0.001 keeps rounding
    // from losing a column that fits exactly.
    int columns = std::max(
        1, static_cast<int>(std::floor((width - padding.Horizontal() + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
    minRows = CeilDiv(count, columns);
  }
  float space = padding.Vertical() + (cellSize.y + spacing.y) * static_cast<float>(minRows) - spacing.y;
  SetLayoutInputForAxis(space, space, -1, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  const auto& children = RectChildren();
  int count = static_cast<int>(children.size());
  if (axis == 0) {
    // Sizes in the horizontal step, positions once both axes' inputs are known.
    for (RectTransform* child : children) {
      child->anchorMin = {0, 1};
      child->anchorMax = {0, 1};
      child->sizeDelta = cellSize;
    }
    return;
  }
  // The clamps below use the count as their upper bound and 1 as their lower, so an empty grid
  // must leave here.
  if (count == 0) return;
  Vector2 size = OwnRect()->GetRect().Size();
  int cellsX = 1, cellsY = 1;
  auto fitting = [](float space, float pad, float gap, float cell) {
    // Guards the division when a negative spacing cancels out the cell size.
    if (cell + gap <= 0) return kManyCells;
    return std::max(1, static_cast<int>(std::floor((space - pad + gap + 0.001f) / (cell + gap))));
  };
  if (constraint == Constraint::FixedColumnCount) {
    cellsX = ConstraintCount();
    if (count > cellsX) cellsY = CeilDiv(count, cellsX);
  } else if (constraint == Constraint::FixedRowCount) {
    cellsY = ConstraintCount();
    if (count > cellsY) cellsX = CeilDiv(count, cellsY);
  } else {
    cellsX = fitting(size.x, padding.Horizontal(), spacing.x, cellSize.x);
    cellsY = fitting(size.y, padding.Vertical(), spacing.y, cellSize.y);
  }
  // The corner's value holds two flags: the remainder says right, the quotient says lower.
  // LowerRight is 3, which sets both.
  int cornerX = static_cast<int>(startCorner) % 2;
  int cornerY = static_cast<int>(startCorner) / 2;
  int perMainAxis, actualX, actualY;
  if (startAxis == Axis::Horizontal) {
    perMainAxis = cellsX;
    // Limits the grid to the cells in use, so alignment and mirroring ignore empty ones: 2
    // children in a row with room for 5 give an actualX of 2.
    actualX = std::clamp(cellsX, 1, count);
    actualY = std::clamp(cellsY, 1, std::max(1, CeilDiv(count, perMainAxis)));
  } else {
    perMainAxis = cellsY;
    actualY = std::clamp(cellsY, 1, count);
    actualX = std::clamp(cellsX, 1, std::max(1, CeilDiv(count, perMainAxis)));
  }
  // Padding is left out here, as StartOffset expects the content size alone.
  Vector2 required{static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x,
                   static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y};
  Vector2 start{StartOffset(0, required.x), StartOffset(1, required.y)};
  for (int i = 0; i < count; ++i) {
    int x, y;
    // With 3 cells along the main axis, child 5 lands at column 2, row 1 when filling by rows, and
    // at column 1, row 2 when filling by columns.
    if (startAxis == Axis::Horizontal) {
      x = i % perMainAxis;
      y = i / perMainAxis;
    } else {
      x = i / perMainAxis;
      y = i % perMainAxis;
    }
    // Mirrors the index for a right or lower start: among 3 columns, 0 becomes 2.
    if (cornerX == 1) x = actualX - 1 - x;
    if (cornerY == 1) y = actualY - 1 - y;
    SetChildAlongAxis(children[static_cast<std::size_t>(i)], 0, start.x + (cellSize.x + spacing.x) * static_cast<float>(x),
                      cellSize.x, 1);
    SetChildAlongAxis(children[static_cast<std::size_t>(i)], 1, start.y + (cellSize.y + spacing.y) * static_cast<float>(y),
                      cellSize.y, 1);
  }
}

void GridLayoutGroup::Describe(ComponentSchema& schema) {
  LayoutGroup::Describe(schema);
  schema.Field("cellSize", &GridLayoutGroup::cellSize)
      .Field("spacing", &GridLayoutGroup::spacing)
      .Enum("startCorner", &GridLayoutGroup::startCorner,
            {{"UpperLeft", Corner::UpperLeft},
             {"UpperRight", Corner::UpperRight},
             {"LowerLeft", Corner::LowerLeft},
             {"LowerRight", Corner::LowerRight}})
      .Enum("startAxis", &GridLayoutGroup::startAxis, {{"Horizontal", Axis::Horizontal}, {"Vertical", Axis::Vertical}})
      .Enum("constraint", &GridLayoutGroup::constraint,
            {{"Flexible", Constraint::Flexible},
             {"FixedColumnCount", Constraint::FixedColumnCount},
             {"FixedRowCount", Constraint::FixedRowCount}})
      .Field("constraintCount", &GridLayoutGroup::constraintCount);
}
SPOTDIFF_COMPONENT(GridLayoutGroup, "GridLayoutGroup");

}  // namespace engine
