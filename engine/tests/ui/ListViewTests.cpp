/*
 * Tests a list that creates row objects only for the items in view and reuses them as it scrolls.
 * The fixture builds a 1000 unit high list with one row template, and Init supplies a callback
 * that fetches a row by template name and fills it for the requested index. Scrolling, jumping,
 * count changes and refreshes all lead back to that callback. The tests compare the shown range,
 * the row positions and the number of created objects with values worked out from the item sizes.
 * Templates, sizes and orientation are set before Init, because the list builds its first rows
 * there.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/tests/ui/WidgetFixture.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ListViewItem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::ui_test;

namespace {

class WidgetListView : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    auto* listObject = Rect("list", {300, 1000})->GetGameObject();
    list = listObject->AddComponent<ListView>();
    list->itemSize = 100;
    list->GetScrollRect()->movementType = ScrollRect::MovementType::Clamped;
    // The template is a child of the list, so cloning the list copies the template with it.
    rowTemplate = Rect("RowTemplate", {300, 100}, listObject)->GetGameObject();
    rowTemplate->AddComponent<Text>();
    list->AddItemTemplate("row", rowTemplate);
  }
  void Init(int count) {
    list->InitListView(count, [this](ListView& l, int index) {
      ++requests;
      ListViewItem* item = l.NewListViewItem("row");
      // The text is written on every request, because a reused row still carries that of the item
      // it showed before.
      item->GetComponent<Text>()->text = "item " + std::to_string(index);
      return item;
    });
  }
  // Every shown row sits where its item belongs and shows it.
  void ExpectRowsInPlace() {
    // The loop index counts shown rows from 0, while ItemIndex is the position in the data. With
    // rows 8 to 21 shown, i = 0 is item 8.
    for (int i = 0; i < list->ShownItemCount(); ++i) {
      ListViewItem* row = list->GetShownItemByIndex(i);
      ASSERT_NE(row, nullptr);
      int index = row->ItemIndex();
      EXPECT_EQ(index, list->FirstShownItemIndex() + i);
      EXPECT_TRUE(row->GetGameObject()->ActiveInHierarchy());
      EXPECT_EQ(row->GetComponent<Text>()->text, "item " + std::to_string(index));
      auto* rect = row->GetComponent<RectTransform>();
      // Canvas y grows upwards, so a row further down the list has a more negative y.
      EXPECT_NEAR(rect->anchoredPosition.y, -list->ItemStart(index), 1e-3f);
      EXPECT_NEAR(rect->Size().y, list->ItemSizeAt(index), 1e-3f);
    }
  }
  ListView* list = nullptr;
  GameObject* rowTemplate = nullptr;
  int requests = 0;
};

}  // namespace

TEST_F(WidgetListView, CreatesOnlyTheVisibleRows) {
  Init(1000);
  EXPECT_EQ(list->ShownItemCount(), 10);
  EXPECT_EQ(list->CreatedItemCount(), 10);
  EXPECT_EQ(list->FirstShownItemIndex(), 0);
  EXPECT_EQ(list->LastShownItemIndex(), 9);
  EXPECT_FALSE(rowTemplate->ActiveSelf());
  EXPECT_FLOAT_EQ(list->ContentLength(), 100000);
  ExpectRowsInPlace();
  list->margin = 150;
  // The margin widens the range to 850..2150, which touches row 8 (800..900) and row 21
  // (2100..2200). The visible range stays 1000..2000, rows 10 to 19.
  list->SetScrollPosition(1000);
  EXPECT_EQ(list->FirstShownItemIndex(), 8);  // rows 8 and 9 lie in the margin above
  EXPECT_EQ(list->LastShownItemIndex(), 21);
  EXPECT_EQ(list->FirstVisibleItemIndex(), 10);
  EXPECT_EQ(list->LastVisibleItemIndex(), 19);
}

TEST_F(WidgetListView, RecyclesRowsWhileScrolling) {
  list->spacing = 10;
  Init(200);
  int recycled = 0, shown = 0, hidden = 0;
  list->onItemWillRecycle.AddListener([&](ListViewItem* row) {
    ++recycled;
    EXPECT_GE(row->ItemIndex(), 0);  // still tells the item it showed
  });
  list->onItemVisibilityChanged.AddListener([&](ListViewItem*, bool visible) { visible ? ++shown : ++hidden; });
  // Warm up with one partial step, then scroll the whole list by drags and flings.
  list->SetScrollPosition(55);
  Frames(1);
  // Ten rows are enough at any offset: a row in view starts within a span of 1000 + 100 units, and
  // starts are 110 apart. Growth beyond this count would mean that rows are not being reused.
  const int warm = list->CreatedItemCount();
  const int initiallyShown = list->ShownItemCount();
  EXPECT_EQ(warm, 10);
  ScrollRect* scroll = list->GetScrollRect();
  for (int i = 0; i < 40; ++i) {
    auto data = Pointer(kCentre);
    scroll->OnBeginDrag(data);
    data.position = kCentre + Vector2{0, 370};
    scroll->OnDrag(data);
    scroll->OnEndDrag(data);
    Frames(2);
    ExpectRowsInPlace();
  }
  // Forty drags of 370 from 55 reach about 14855 of a maximum of 21990 - 1000 = 20990, or 0.71.
  EXPECT_NEAR(list->NormalizedScrollPosition(), 0.7f, 0.05f);
  scroll->SetVelocity({0, 20000});
  Frames(120);
  EXPECT_NEAR(list->ScrollPosition(), list->MaxScrollPosition(), 0.01f);
  ExpectRowsInPlace();
  EXPECT_EQ(list->LastShownItemIndex(), 199);
  EXPECT_EQ(list->CreatedItemCount(), warm);  // no new objects once warm
  EXPECT_EQ(list->PooledItemCount() + list->ShownItemCount(), warm);
  // Rows 0 to 189 leave the view by the time the end is reached.
  EXPECT_GT(recycled, 150);
  EXPECT_EQ(hidden, recycled);
  // The listeners were added after Init, so the two counts give only the change since then, not
  // the ten rows already shown.
  EXPECT_EQ(shown - hidden, list->ShownItemCount() - initiallyShown);
}

TEST_F(WidgetListView, JumpsToARowOverTheGivenTime) {
  Init(100);
  Frames(1);
  int done = 0;
  ListView::JumpOptions jump;
  jump.duration = 0.5f;
  jump.ease = ScrollEase::InOutSine;
  jump.onComplete = [&] { ++done; };
  list->JumpToItem(50, jump);
  // At 0.4 of 0.5 s the sine ease has covered (1 - cos(0.8 pi)) / 2, about 0.90, which puts the
  // list near 4520.
  engine.RunFrames(4, 0.1f);
  EXPECT_TRUE(list->IsJumping());
  EXPECT_GT(list->ScrollPosition(), 2500);  // past half way after 0.4 s of an eased 0.5 s
  EXPECT_LT(list->ScrollPosition(), 5000);
  EXPECT_EQ(done, 0);
  engine.Step(0.1f);
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 5000);
  EXPECT_EQ(list->FirstVisibleItemIndex(), 50);
  EXPECT_NE(list->GetShownItemByItemIndex(50), nullptr);
  EXPECT_FALSE(list->IsJumping());
  EXPECT_EQ(done, 1);
  // Further frames must not report the finished jump again.
  engine.RunFrames(3, 0.1f);
  EXPECT_EQ(done, 1);
  ExpectRowsInPlace();

  // The target is clamped to the end, and a drag takes over from a running jump.
  list->JumpToItem(99, jump);
  engine.RunFrames(5, 0.1f);
  // Item 99 starts at 9900, but the last reachable position is 10000 - 1000 = 9000.
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 9000);
  list->JumpToItem(0, jump);
  engine.Step(0.1f);
  auto data = Pointer(kCentre);
  list->GetScrollRect()->OnBeginDrag(data);
  engine.Step(0.1f);
  EXPECT_FALSE(list->IsJumping());
  // The two completed jumps are counted, and the one cut short by the drag does not call
  // onComplete.
  EXPECT_EQ(done, 2);
  // The offset leaves 50 units of view before the item: 2000 - 50 = 1950.
  list->MovePanelToItemIndex(20, 50);
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 1950);
}

TEST_F(WidgetListView, ItemCountChangesAndRefreshReuseRows) {
  Init(100);
  list->SetScrollPosition(3000);
  list->SetListItemCount(35, false);  // keeps the position as far as the new end allows
  // 35 rows of 100 end at 3500, so the old position of 3000 is pulled back to 3500 - 1000 = 2500.
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 2500);
  EXPECT_EQ(list->LastShownItemIndex(), 34);
  ExpectRowsInPlace();
  const int created = list->CreatedItemCount();
  const int before = requests;
  list->RefreshAllShownItems();
  EXPECT_EQ(requests - before, list->ShownItemCount());
  EXPECT_EQ(list->CreatedItemCount(), created);
  ExpectRowsInPlace();

  list->SetListItemCount(3, true);
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);
  EXPECT_EQ(list->ShownItemCount(), 3);
  list->SetListItemCount(0, true);
  EXPECT_EQ(list->ShownItemCount(), 0);
  EXPECT_EQ(list->FirstShownItemIndex(), -1);
  list->SetListItemCount(50, true);
  list->ReloadData(2);  // clamped: the end
  EXPECT_FLOAT_EQ(list->NormalizedScrollPosition(), 1);
  // Shrinking to 3 and to 0 keeps the spare rows pooled, so growing to 50 needs no new objects.
  EXPECT_EQ(list->CreatedItemCount(), created);
}

TEST_F(WidgetListView, HorizontalWithItemSizes) {
  list->orientation = ListView::Orientation::LeftToRight;
  list->GetComponent<RectTransform>()->sizeDelta = {1000, 300};
  list->paddingStart = 20;
  // Even items are 100 long and odd ones 300, so after the padding items 0 to 3 start at 20, 120,
  // 420 and 520.
  list->SetItemSizeProvider([](int index) { return index % 2 == 0 ? 100.0f : 300.0f; });
  Init(20);
  EXPECT_FLOAT_EQ(list->ItemStart(3), 20 + 100 + 300 + 100);
  EXPECT_EQ(list->LastShownItemIndex(), 5);  // 20 + 100 + 300 + 100 + 300 + 100 = 920, item 5 starts there
  list->SetScrollPosition(420);
  // Item 1 ends exactly at 420, and a row that only touches the edge of the view is not shown.
  EXPECT_EQ(list->FirstShownItemIndex(), 2);
  ListViewItem* third = list->GetShownItemByItemIndex(3);
  ASSERT_NE(third, nullptr);
  auto* rect = third->GetComponent<RectTransform>();
  EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 520);
  EXPECT_FLOAT_EQ(rect->Size().x, 300);
  // Seen through the viewport, item 3 starts 100 units after the view's left edge.
  EXPECT_NEAR(rect->WorldRect().x - list->GetComponent<RectTransform>()->WorldRect().x, 100, 1e-3f);
}

TEST_F(WidgetListView, CloneStartsEmptyWithItsOwnTemplates) {
  Init(100);
  GameObject* copy = Instantiate(list->GetGameObject(), canvas);
  auto* clone = copy->GetComponent<ListView>();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->ShownItemCount(), 0);
  // The copied rows are checked only after a frame has run, although the clone already counts none
  // as shown.
  Frames(1);  // the rows copied with the list are gone
  EXPECT_TRUE(copy->GetComponentsInChildren<ListViewItem>().empty());
  // The clone gets its own item count and callback here, as its list starts out empty.
  clone->InitListView(5, [](ListView& l, int) { return l.NewListViewItem("row"); });
  ASSERT_EQ(clone->ShownItemCount(), 5);
  // The clone's rows come from the clone's own copy of the template.
  EXPECT_TRUE(clone->GetShownItemByIndex(0)->GetGameObject()->IsChildOf(copy));
  EXPECT_EQ(list->ShownItemCount(), 10);
}

TEST_F(WidgetListView, ReportsMissingTemplatesAndRows) {
  // The capture must exist before the calls whose errors it is to hold.
  LogCapture log;
  EXPECT_EQ(list->NewListViewItem("nope"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no row template 'nope'"));
  // A callback that returns null leaves the list empty and logs the item's index.
  list->InitListView(3, [](ListView&, int) -> ListViewItem* { return nullptr; });
  EXPECT_EQ(list->ShownItemCount(), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no row for item 0"));
}
