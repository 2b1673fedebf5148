/*
 * Shows a long list with elements only for the rows near the viewport, each placed absolutely
 * inside a scroll view whose content is given the full height by hand. Item heights start as an
 * estimate and are replaced by measured ones, from which running offsets are rebuilt. The setters
 * only record what is wanted and mark the tree changed; OnLayoutPass does the work. It measures
 * bound rows, applies a pending scroll, then recycles, binds and places rows, in that order
 * because each step reads the offsets left by the one before.
 */
#include "engine/ui/elements/ListView.h"

#include <algorithm>
#include <cmath>

namespace engine::elements {

ListView::ListView() {
  AddToClassList("list-view");
  _scroll = Add<ScrollView>(ScrollViewMode::Vertical);
  _scroll->name = "list-view-scroll";
  _scroll->style.flexGrow = 1;
  _scroll->style.flexBasis = 0;
  _scroll->style.overflow = Overflow::Hidden;
  WantsLayoutPasses(true);
}

// Drops every learned height, even when the count stays the same; -1 stands for not measured yet.
// A negative count becomes 0.
void ListView::SetItemCount(int count) {
  _count = std::max(0, count);
  _heights.assign(static_cast<size_t>(_count), -1.0f);
  _offsetsDirty = true;
  _rebind = true;
  detail::MarkTreeChanged();
}

// Forgets only the heights of items that have a row now; other items keep what was measured
// earlier. The rows are bound again in the next pass.
void ListView::RefreshItems() {
  for (Row& row : _rows)
    if (row.index >= 0 && row.index < _count) _heights[static_cast<size_t>(row.index)] = -1;
  _offsetsDirty = true;
  _rebind = true;
  detail::MarkTreeChanged();
}

// An index outside the list, such as -1, scrolls to the end. Nothing moves until OnLayoutPass.
void ListView::ScrollToItem(int index) {
  _scrollTarget = index;
  detail::MarkTreeChanged();
}

// Builds count + 1 running tops, the last being the total height. With heights 30 and -1 and an
// estimate of 20, the offsets are 0, 30, 50.
void ListView::RecomputeOffsets() {
  _offsets.assign(static_cast<size_t>(_count) + 1, 0.0f);
  for (int i = 0; i < _count; ++i) {
    const float h = _heights[static_cast<size_t>(i)];
    _offsets[static_cast<size_t>(i) + 1] = _offsets[static_cast<size_t>(i)] + (h >= 0 ? h : estimatedItemHeight);
  }
  _offsetsDirty = false;
}

float ListView::ItemOffset(int index) const {
  if (_offsetsDirty) const_cast<ListView*>(this)->RecomputeOffsets();
  index = std::clamp(index, 0, _count);
  return _offsets[static_cast<size_t>(index)];
}

float ListView::ContentHeight() const { return ItemOffset(_count); }

// Needs current offsets, as it doesn't rebuild them itself. With offsets 0, 20, 40, 60, a y of 25
// finds 40 as the first greater entry and steps back to index 1; a y past the end gives the last
// item.
int ListView::IndexAt(float y) const {
  if (_count == 0) return 0;
  auto it = std::upper_bound(_offsets.begin(), _offsets.end(), y);
  const int i = static_cast<int>(it - _offsets.begin()) - 1;
  return std::clamp(i, 0, _count - 1);
}

std::vector<std::pair<int, VisualElement*>> ListView::VisibleItems() const {
  std::vector<std::pair<int, VisualElement*>> out;
  for (const Row& row : _rows)
    if (row.index >= 0) out.emplace_back(row.index, row.element);
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

bool ListView::OnLayoutPass() {
  bool changed = false;
  // Learn the heights of the rows bound in the last pass.
  for (Row& row : _rows) {
    // A row may still hold an index from before the count shrank, which would run past the
    // heights.
    if (row.index < 0 || row.index >= _count) continue;
    // A row's margins are part of its slot.
    const ResolvedStyle rs = row.element->resolvedStyle();
    const float h = row.element->layout().height + rs.marginTop + rs.marginBottom;
    float& known = _heights[static_cast<size_t>(row.index)];
    if (std::fabs(known - h) > 0.01f) {
      known = h;
      _offsetsDirty = true;
    }
  }
  if (_offsetsDirty) RecomputeOffsets();
  VisualElement& content = _scroll->contentContainer();
  const float total = _offsets.back();
  // The tolerance keeps tiny float differences from reporting a change on every pass.
  if (!content.style.height || std::fabs(*content.style.height - total) > 0.01f) {
    content.style.height = total;
    changed = true;
  }
  const float view = _scroll->ViewportSize().y;
  if (_scrollTarget) {
    const int target = *_scrollTarget < 0 || *_scrollTarget >= _count ? _count - 1 : *_scrollTarget;
    float y = 0;
    if (target >= 0) {
      y = *_scrollTarget < 0 || *_scrollTarget >= _count ? _offsets[static_cast<size_t>(_count)] - view
                                                         : _offsets[static_cast<size_t>(target)];
    }
    // Keeps the last page full: with a total of 1000 and a view of 300, y is at most 700.
    y = std::clamp(y, 0.0f, std::max(0.0f, total - view));
    if (std::fabs(_scroll->scrollOffset().y - y) > 0.01f) {
      _scroll->SetScrollOffset({0, y});
      changed = true;
    }
    // Held until the rows it shows are all measured.
    bool measured = true;
    if (target >= 0)
      for (int i = IndexAt(y); i < _count && _offsets[static_cast<size_t>(i)] < y + view; ++i)
        if (_heights[static_cast<size_t>(i)] < 0) measured = false;
    if (measured && !changed) _scrollTarget.reset();
  }
  // The rows in view and a few around it.
  const float top = std::min(_scroll->scrollOffset().y, std::max(0.0f, total - view));
  // This empty range makes an empty list release all its rows and bind none.
  int first = 0, last = -1;
  if (_count > 0) {
    first = std::max(0, IndexAt(top) - kOverscanRows);
    last = std::min(_count - 1, IndexAt(top + std::max(view, 1.0f)) + kOverscanRows);
  }
  // Free rows that left the range; reuse them for the new indexes.
  std::vector<size_t> free;
  for (size_t r = 0; r < _rows.size(); ++r) {
    Row& row = _rows[r];
    // A pending rebind releases rows in range too, so their contents are bound afresh.
    if (row.index >= first && row.index <= last && !_rebind) continue;
    if (row.index >= 0 && unbindItem) unbindItem(*row.element, row.index);
    if (row.index >= 0) changed = true;
    row.index = -1;
    free.push_back(r);
  }
  _rebind = false;
  for (int i = first; i <= last; ++i) {
    const bool bound = std::any_of(_rows.begin(), _rows.end(), [&](const Row& r) { return r.index == i; });
    if (bound) continue;
    Row* row = nullptr;
    if (!free.empty()) {
      row = &_rows[free.back()];
      free.pop_back();
    } else {
      if (!makeItem) break;
      auto made = makeItem();
      if (!made) break;
      _rows.push_back({nullptr, -1});
      _rows.back().element = content.Add(std::move(made));
      row = &_rows.back();
    }
    row->index = i;
    // A reused row may have been hidden by an earlier pass.
    row->element->style.display = DisplayStyle::Flex;
    row->element->style.position = Position::Absolute;
    row->element->style.left = 0;
    row->element->style.right = 0;
    if (bindItem) bindItem(*row->element, i);
    changed = true;
  }
  // Spare rows stay in the tree, hidden, for later reuse.
  for (size_t r : free) _rows[r].element->style.display = DisplayStyle::None;
  // Rows that kept their index move too, since new heights above them shift their offsets.
  for (Row& row : _rows) {
    if (row.index < 0) continue;
    const float y = _offsets[static_cast<size_t>(row.index)];
    // Placed at its slot's top: the layout adds the row's own top margin.
    if (!row.element->style.top || std::fabs(*row.element->style.top - y) > 0.01f) {
      row.element->style.top = y;
      changed = true;
    }
  }
  return changed;
}

}  // namespace engine::elements
