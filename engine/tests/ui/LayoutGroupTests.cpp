/*
 * Lays out children under vertical, horizontal and grid groups and compares their places and sizes
 * with sums worked out by hand. Each test builds a panel, sets the group's fields, forces a
 * rebuild and only then reads the rectangles, since the rebuild is what writes them. Positions are
 * measured from the parent's top left corner with y growing downwards. Padding is given in the
 * order left, right, top, bottom.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/tests/ui/WidgetFixture.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace engine;
using namespace engine::ui_test;

using WidgetLayout = WidgetTest;

TEST_F(WidgetLayout, VerticalPlacesChildrenWithPaddingAndSpacing) {
  auto* panel = Rect("panel", {300, 500});
  auto* group = panel->GetGameObject()->AddComponent<VerticalLayoutGroup>();
  group->padding = {10, 20, 30, 40};
  group->spacing = 5;
  // Without forced expansion the spare height stays below the rows: 430 inside the padding less
  // 150 for rows and gaps leaves 280.
  group->childForceExpandHeight = false;
  std::vector<RectTransform*> rows;
  for (float h : {50.0f, 70.0f, 20.0f}) {
    auto* row = Rect("row", {10, 10}, panel->GetGameObject());
    row->GetGameObject()->AddComponent<LayoutElement>()->preferredHeight = h;
    rows.push_back(row);
  }
  // Neither this child nor the inactive one takes a slot or a gap, which is why the preferred
  // height below counts three rows and two gaps.
  auto* skipped = Rect("skipped", {10, 10}, panel->GetGameObject());
  skipped->GetGameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
  Rect("hidden", {10, 10}, panel->GetGameObject())->GetGameObject()->SetActive(false);
  LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
  ExpectNear(TopLeftIn(rows[0], panel), {10, 30});
  // The second row starts at 30 + 50 + 5 = 85 and the third at 85 + 70 + 5 = 160.
  ExpectNear(TopLeftIn(rows[1], panel), {10, 85});
  ExpectNear(TopLeftIn(rows[2], panel), {10, 160});
  for (auto* row : rows) EXPECT_FLOAT_EQ(row->Size().x, 270);  // full inner width
  ExpectNear(rows[1]->Size(), {270, 70});
  ExpectNear(skipped->Size(), {10, 10});
  EXPECT_FLOAT_EQ(group->PreferredHeight(), 30 + 50 + 5 + 70 + 5 + 20 + 40);

  // Centred, sizes left alone.
  group->childControlWidth = group->childControlHeight = false;
  group->childForceExpandWidth = false;
  // Across, 270 - 100 = 170 units are spare, and half of them put the row 85 past the left
  // padding.
  group->childAlignment = TextAnchor::MiddleCenter;
  // The first rebuild wrote its own sizes into the rows, so they are set again before the group is
  // asked to leave them alone.
  for (auto* row : rows) row->sizeDelta = {100, 40};
  LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
  // Inner height 430 holds 3 x 40 + 2 x 5 = 130, centred: 150 spare above.
  ExpectNear(TopLeftIn(rows[0], panel), {10 + 85, 30 + 150});
  ExpectNear(rows[0]->Size(), {100, 40});
}

TEST_F(WidgetLayout, HorizontalSharesSpaceByFlexibleSize) {
  auto* bar = Rect("bar", {600, 100});
  auto* group = bar->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
  // With forced expansion off, only the declared flexible weights divide the spare width, and
  // "fixed" keeps its preferred 100.
  group->childForceExpandWidth = false;
  group->spacing = 10;
  auto* fixed = Rect("fixed", {10, 10}, bar->GetGameObject());
  fixed->GetGameObject()->AddComponent<LayoutElement>()->preferredWidth = 100;
  auto* one = Rect("one", {10, 10}, bar->GetGameObject());
  one->GetGameObject()->AddComponent<LayoutElement>()->flexibleWidth = 1;
  auto* two = Rect("two", {10, 10}, bar->GetGameObject());
  two->GetGameObject()->AddComponent<LayoutElement>()->flexibleWidth = 2;
  LayoutRebuilder::ForceRebuildLayoutImmediate(bar);
  // 600 - 100 - 2 x 10 = 480 shared 1 : 2.
  EXPECT_FLOAT_EQ(fixed->Size().x, 100);
  EXPECT_FLOAT_EQ(one->Size().x, 160);
  EXPECT_FLOAT_EQ(two->Size().x, 320);
  // 100 + 10 + 160 + 10 = 280, and 320 more ends exactly at the bar's right edge.
  ExpectNear(TopLeftIn(two, bar), {280, 0});
  EXPECT_FLOAT_EQ(two->Size().y, 100);
}

TEST_F(WidgetLayout, GridFillsRowsByColumnConstraint) {
  auto* panel = Rect("grid", {500, 500});
  auto* grid = panel->GetGameObject()->AddComponent<GridLayoutGroup>();
  grid->cellSize = {100, 50};
  grid->spacing = {10, 5};
  grid->padding = {7, 0, 3, 0};
  grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 2;
  std::vector<RectTransform*> cells;
  // Five cells in two columns make three rows, with steps of 110 across and 55 down. The 1 x 1
  // size is overwritten by cellSize.
  for (int i = 0; i < 5; ++i) cells.push_back(Rect("cell", {1, 1}, panel->GetGameObject()));
  const struct {
    GridLayoutGroup::Corner corner;
    GridLayoutGroup::Axis axis;
    Vector2 cell4;  // where the fifth cell goes
    Vector2 cell1;
  } cases[] = {
      {GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::Axis::Horizontal, {7, 3 + 110}, {7 + 110, 3}},
      {GridLayoutGroup::Corner::UpperRight, GridLayoutGroup::Axis::Horizontal, {7 + 110, 3 + 110}, {7, 3}},
      {GridLayoutGroup::Corner::LowerLeft, GridLayoutGroup::Axis::Horizontal, {7, 3}, {7 + 110, 3 + 110}},
  };
  // Cell 4 is in column 0 of the third row and cell 1 in column 1 of the first. UpperRight swaps
  // the columns and LowerLeft turns the row order over, but the block of cells stays at the top
  // left padding.
  for (const auto& c : cases) {
    grid->startCorner = c.corner;
    grid->startAxis = c.axis;
    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
    ExpectNear(TopLeftIn(cells[4], panel), c.cell4);
    ExpectNear(TopLeftIn(cells[1], panel), c.cell1);
    ExpectNear(cells[3]->Size(), {100, 50});
  }
  EXPECT_FLOAT_EQ(grid->PreferredWidth(), 7 + 210);
  // Three rows of 50 and two gaps of 5 under a top padding of 3 make 163.
  EXPECT_FLOAT_EQ(grid->PreferredHeight(), 3 + 3 * 55 - 5);
}
