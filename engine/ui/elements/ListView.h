#pragma once
// A virtualised vertical list: only the rows in and near the view exist, made once by `makeItem`
// and bound to an index by `bindItem` as the list scrolls (`unbindItem` before a row moves to
// another index). Rows may differ in height: each bound row is measured by layout and its height
// kept (with its margins), rows not yet measured count as `estimatedItemHeight`, and the content's
// height and the rows' places follow the measured heights within the same frame's layout.
//
//   list->makeItem = [] { return std::make_unique<Label>(); };
//   list->bindItem = [&](VisualElement& row, int i) { static_cast<Label&>(row).text = lines[i]; };
//   list->SetItemCount(static_cast<int>(lines.size()));
//   list->ScrollToItem(-1);  // the last row, kept there while heights are learnt
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/ui/elements/ScrollView.h"

namespace engine::elements {

class ListView : public VisualElement {
 public:
  static constexpr int kOverscanRows = 2;

  ListView();

  std::function<std::unique_ptr<VisualElement>()> makeItem;
  std::function<void(VisualElement& row, int index)> bindItem;
  std::function<void(VisualElement& row, int index)> unbindItem;
  float estimatedItemHeight = 24;

  // A new source of `count` items: measured heights are forgotten and the shown rows bound again.
  void SetItemCount(int count);
  int itemCount() const { return _count; }
  // As SetItemCount with the same count.
  void Rebuild() { SetItemCount(_count); }
  // Binds the shown rows again in place (their heights are measured again).
  void RefreshItems();
  // Scrolls so that the row starts at the top of the view; -1 (or past the end) is the last row,
  // shown at the bottom. Held until the rows around it are measured.
  void ScrollToItem(int index);

  ScrollView& scrollView() { return *_scroll; }
  const ScrollView& scrollView() const { return *_scroll; }
  // The bound rows, by index.
  std::vector<std::pair<int, VisualElement*>> VisibleItems() const;
  // Where a row starts in the content (estimated until measured).
  float ItemOffset(int index) const;
  float ContentHeight() const;

 protected:
  bool OnLayoutPass() override;

 private:
  struct Row {
    VisualElement* element = nullptr;
    int index = -1;
  };
  void RecomputeOffsets();
  int IndexAt(float y) const;

  ScrollView* _scroll = nullptr;
  std::vector<Row> _rows;
  std::vector<float> _heights;   // negative: not measured
  std::vector<float> _offsets;   // size count + 1
  bool _offsetsDirty = true;
  int _count = 0;
  std::optional<int> _scrollTarget;
  bool _rebind = false;
};

}  // namespace engine::elements
