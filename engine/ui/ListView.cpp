/*
 * Shows a long list using rows for just the items near the viewport. RebuildPositions turns item
 * sizes into start offsets and a total length; UpdateShownItems searches those offsets for the
 * range in view plus margin, pools the rows that left it and asks the provider for the missing
 * ones. Scrolling, jumps, reloads and LateUpdate lead there, and _updating keeps that step from
 * running inside itself. After a change of count or sizes, the positions and the content size must
 * be refreshed before the scroll position is set, because its limit comes from them.
 */
#include "engine/ui/ListView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ListViewItem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {

// Maps progress 0..1 to eased progress 0..1. Halfway through, OutQuad gives 1 - 0.5 * 0.5 = 0.75,
// while the InOut curves give 0.5.
float EvaluateScrollEase(ScrollEase ease, float t) {
  t = Clamp01(t);
  switch (ease) {
    case ScrollEase::Linear: return t;
    case ScrollEase::OutQuad: return 1 - (1 - t) * (1 - t);
    case ScrollEase::OutCubic: return 1 - (1 - t) * (1 - t) * (1 - t);
    case ScrollEase::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case ScrollEase::InOutSine: return 0.5f * (1 - std::cos(kPi * t));
  }
  return t;
}

// Copies settings and templates only. Providers, item count, shown rows and pools start empty, so
// a clone shows nothing until InitListView is called on it.
ListView::ListView(const ListView& other)
    : Behaviour<ListView>(other),
      orientation(other.orientation),
      itemSize(other.itemSize),
      spacing(other.spacing),
      paddingStart(other.paddingStart),
      paddingEnd(other.paddingEnd),
      margin(other.margin),
      _templates(other._templates) {}

ScrollRect* ListView::GetScrollRect() const { return GetComponent<ScrollRect>(); }

void ListView::Awake() {
  EnsureScrollRect();
  // Rows copied along with a cloned list belong to no pool of this one.
  if (ScrollRect* scroll = GetScrollRect(); scroll && scroll->content.Get()) {
    for (ListViewItem* row : scroll->content->GetGameObject()->GetComponentsInChildren<ListViewItem>(true)) {
      ListView* owner = row->Owner();
      // Rows without an owner are left in place, since no list has claimed them.
      if (owner && owner != this) {
        row->GetGameObject()->SetActive(false);
        Destroy(row->GetGameObject());
      }
    }
  }
  if (ScrollRect* scroll = GetScrollRect()) {
    // The listener holds a Ref instead of a bare pointer, so an event that arrives after the list
    // is gone does nothing.
    Ref<ListView> self(this);
    _scrollListener = scroll->onValueChanged.AddListener([self](Vector2) {
      if (ListView* list = self.Get()) list->ScrolledBy(list->ScrollPosition());
    });
  }
}

void ListView::OnDestroy() {
  if (ScrollRect* scroll = GetScrollRect()) scroll->onValueChanged.RemoveListener(_scrollListener);
}

// Runs on every reload as well as in Awake, so a changed orientation takes effect with the next
// reload.
void ListView::EnsureScrollRect() {
  GameObject* owner = GetGameObject();
  if (!owner) return;
  ScrollRect* scroll = owner->GetOrAddComponent<ScrollRect>();
  scroll->vertical = Vertical();
  scroll->horizontal = !Vertical();
  if (!scroll->content.Get()) {
    RectTransform* view = scroll->ViewRect();
    GameObject* contentObject = GameObject::Create("Content", view ? view->GetGameObject() : owner);
    scroll->content = Ref<RectTransform>(RectTransform::Of(contentObject));
  }
  // The content is pinned to the start edge and stretched across the other axis. Its anchored
  // position along the list is then the scroll distance itself, apart from the sign, which
  // ScrollPosition and SetScrollPosition rely on.
  RectTransform* content = scroll->content.Get();
  if (Vertical()) {
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->sizeDelta.x = 0;
    content->anchoredPosition.x = 0;
  } else {
    content->anchorMin = {0, 0};
    content->anchorMax = {0, 1};
    content->pivot = {0, 0.5f};
    content->sizeDelta.y = 0;
    content->anchoredPosition.y = 0;
  }
}

void ListView::AddItemTemplate(const std::string& name, GameObject* templateObject) {
  if (!templateObject) {
    Log::Error("ListView '" + Name() + "': template '" + name + "' is null");
    return;
  }
  // The template itself stays hidden; NewListViewItem switches its copies on. Adding a name again
  // replaces the earlier template.
  templateObject->SetActive(false);
  _templates[name] = Ref<GameObject>(templateObject);
}

// Meant to be called by the provider. A pooled row of the same template is preferred, and a new
// one is instantiated only when the pool has no live row left. A reused row still carries its
// previous contents, so the provider must fill in everything that varies between items.
ListViewItem* ListView::NewListViewItem(const std::string& templateName) {
  auto& pool = _pools[templateName];
  while (!pool.empty()) {
    Ref<ListViewItem> ref = pool.back();
    pool.pop_back();
    if (ListViewItem* item = ref.Get()) {
      item->GetGameObject()->SetActive(true);
      return item;
    }
  }
  auto it = _templates.find(templateName);
  GameObject* original = it == _templates.end() ? nullptr : it->second.Get();
  ScrollRect* scroll = GetScrollRect();
  RectTransform* content = scroll ? scroll->content.Get() : nullptr;
  if (!original || !content) {
    Log::Error("ListView '" + Name() + "': no row template '" + templateName + "'");
    return nullptr;
  }
  GameObject* row = Instantiate(original, content->GetGameObject());
  if (!row) return nullptr;
  ++_created;
  RectTransform::Of(row);
  auto* item = row->GetOrAddComponent<ListViewItem>();
  // Recycle uses this name to return the row to the right pool.
  item->_templateName = templateName;
  item->_owner = Ref<ListView>(this);
  item->_itemIndex = -1;
  row->SetActive(true);
  return item;
}

int ListView::PooledItemCount() const {
  int count = 0;
  for (const auto& [name, pool] : _pools)
    for (const auto& ref : pool)
      if (ref) ++count;
  return count;
}

void ListView::InitListView(int itemCount, ItemProvider provider, float normalizedPosition) {
  // Replacing the provider here would destroy the function that is still running.
  if (_updating) {
    Log::Error("ListView '" + Name() + "': cannot be set up while it asks for rows");
    return;
  }
  _provider = std::move(provider);
  _itemCount = std::max(0, itemCount);
  ReloadData(normalizedPosition);
}

void ListView::SetItemSizeProvider(ItemSizeProvider provider) {
  _sizeProvider = std::move(provider);
  OnItemSizesChanged();
}

// Spacing goes between items, not after the last. Three items of 50 with padding 10 at both ends
// and spacing 5 start at 10, 65 and 120, and the length is 170 + 10 = 180.
void ListView::RebuildPositions() {
  _sizes.assign(static_cast<std::size_t>(_itemCount), 0);
  _starts.assign(static_cast<std::size_t>(_itemCount), 0);
  float position = paddingStart;
  for (int i = 0; i < _itemCount; ++i) {
    float size = _sizeProvider ? _sizeProvider(i) : itemSize;
    if (!(size >= 0)) size = 0;  // negative or NaN
    _starts[static_cast<std::size_t>(i)] = position;
    _sizes[static_cast<std::size_t>(i)] = size;
    position += size + (i + 1 < _itemCount ? spacing : 0);
  }
  _length = position + paddingEnd;
}

void ListView::ApplyContentSize() {
  ScrollRect* scroll = GetScrollRect();
  RectTransform* content = scroll ? scroll->content.Get() : nullptr;
  if (!content) return;
  content->SetSizeWithCurrentAnchors(Vertical() ? RectTransform::Axis::Vertical : RectTransform::Axis::Horizontal,
                                     _length);
}

// Shown rows are moved and resized without asking the provider again. Setting the scroll position
// to its current value then clamps it to the new length and updates which rows are shown.
void ListView::OnItemSizesChanged() {
  RebuildPositions();
  ApplyContentSize();
  for (const auto& ref : _shown)
    if (ListViewItem* item = ref.Get()) PlaceItem(item, item->_itemIndex);
  SetScrollPosition(ScrollPosition());
}

float ListView::ContentLength() const { return _length; }

float ListView::ViewportLength() const {
  ScrollRect* scroll = GetScrollRect();
  RectTransform* view = scroll ? scroll->ViewRect() : nullptr;
  if (!view) return 0;
  Rect r = view->GetRect();
  return Vertical() ? r.height : r.width;
}

float ListView::MaxScrollPosition() const { return std::max(0.0f, _length - ViewportLength()); }

// An index outside the list is clamped to the first or last item, so jumps to it still have a
// target. An empty list answers with the start padding.
float ListView::ItemStart(int index) const {
  if (_itemCount == 0) return paddingStart;
  return _starts[static_cast<std::size_t>(std::clamp(index, 0, _itemCount - 1))];
}

float ListView::ItemSizeAt(int index) const {
  if (index < 0 || index >= _itemCount) return 0;
  return _sizes[static_cast<std::size_t>(index)];
}

float ListView::ScrollPosition() const {
  ScrollRect* scroll = GetScrollRect();
  RectTransform* content = scroll ? scroll->content.Get() : nullptr;
  if (!content) return 0;
  // Scrolling forward moves vertical content up, towards positive y, but horizontal content left,
  // towards negative x.
  return Vertical() ? content->anchoredPosition.y : -content->anchoredPosition.x;
}

void ListView::SetScrollPosition(float position) {
  ScrollRect* scroll = GetScrollRect();
  RectTransform* content = scroll ? scroll->content.Get() : nullptr;
  if (!content) return;
  // Clamping would not reliably remove a NaN, which would then spread into the range search.
  if (std::isnan(position)) position = 0;
  position = Clamp(position, 0, MaxScrollPosition());
  if (Vertical()) {
    content->anchoredPosition.y = position;
  } else {
    content->anchoredPosition.x = -position;
  }
  UpdateShownItems();
}

float ListView::NormalizedScrollPosition() const {
  float max = MaxScrollPosition();
  // Content that fits in the viewport has no scroll range; answering 0 avoids dividing by it.
  return max > 0 ? Clamp01(ScrollPosition() / max) : 0;
}

void ListView::SetNormalizedScrollPosition(float normalized) {
  if (std::isnan(normalized)) normalized = 0;
  SetScrollPosition(Clamp01(normalized) * MaxScrollPosition());
}

// Finds the first item that ends after the position, or the item count when there is none. With
// items of 50 starting at 10, 65 and 120, position 60 gives item 1, because item 0 ends exactly
// there; position 62, in the gap, also gives 1, and 200 gives 3.
int ListView::ItemAt(float position) const {
  // Items are in order and do not overlap, so their ends increase.
  int lo = 0, hi = _itemCount;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    auto m = static_cast<std::size_t>(mid);
    if (_starts[m] + _sizes[m] > position) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

// Sets just the list axis, so a row keeps its template's anchors and size on the other one.
void ListView::PlaceItem(ListViewItem* item, int index) {
  if (!item || index < 0 || index >= _itemCount) return;
  ScrollRect* scroll = GetScrollRect();
  RectTransform* content = scroll ? scroll->content.Get() : nullptr;
  RectTransform* rect = RectTransform::Of(item->GetGameObject());
  if (content && rect->GetGameObject()->Parent() != content->GetGameObject()) rect->SetParent(content, false);
  float start = _starts[static_cast<std::size_t>(index)];
  float size = _sizes[static_cast<std::size_t>(index)];
  if (Vertical()) {
    rect->anchorMin.y = rect->anchorMax.y = 1;
    rect->pivot.y = 1;
    rect->anchoredPosition.y = -start;
    rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size);
  } else {
    rect->anchorMin.x = rect->anchorMax.x = 0;
    rect->pivot.x = 0;
    rect->anchoredPosition.x = start;
    rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size);
  }
}

void ListView::Recycle(ListViewItem* item, bool notify) {
  if (!item) return;
  // Listeners run before the index is cleared, so they can still read which item the row was
  // showing.
  if (notify) {
    onItemWillRecycle.Invoke(item);
    onItemVisibilityChanged.Invoke(item, false);
  }
  item->_itemIndex = -1;
  // The row stays active in the pool. It is often taken again within the same update, and
  // HideIdleRows switches off just those left over, which saves a needless disable and enable.
  _pools[item->_templateName].emplace_back(item);
}

void ListView::RecycleAll(bool notify) {
  auto shown = std::move(_shown);
  _shown.clear();
  // Pooled last-first, so asking again in order hands every item its old row.
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) Recycle(it->Get(), notify);
}

// A provider that throws a standard exception or returns null costs only its own row. The index is
// then not recorded as shown, so later updates ask for it again while it stays in range.
ListViewItem* ListView::RequestItem(int index) {
  if (!_provider) return nullptr;
  ListViewItem* item = nullptr;
  try {
    item = _provider(*this, index);
  } catch (const std::exception& e) {
    Log::Error("ListView '" + Name() + "': the row for item " + std::to_string(index) + " failed: " + e.what());
  }
  if (!item) {
    Log::Error("ListView '" + Name() + "': no row for item " + std::to_string(index));
    return nullptr;
  }
  item->_itemIndex = index;
  item->_owner = Ref<ListView>(this);
  if (!item->GetGameObject()->ActiveSelf()) item->GetGameObject()->SetActive(true);
  PlaceItem(item, index);
  return item;
}

void ListView::HideIdleRows() {
  for (auto& [name, pool] : _pools) {
    // Destroyed rows must go first, because the loop below dereferences each entry.
    std::erase_if(pool, [](const Ref<ListViewItem>& ref) { return ref.IsEmpty(); });
    for (const auto& ref : pool) {
      GameObject* object = ref->GetGameObject();
      if (object->ActiveSelf()) object->SetActive(false);
    }
  }
}

void ListView::UpdateShownItems() {
  // A provider or listener may scroll the list while rows are being exchanged. The nested call
  // only leaves a request, and the loop below runs again with the new position.
  if (_updating) {
    _updateAgain = true;
    return;
  }
  _updating = true;
  do {
    _updateAgain = false;
    std::erase_if(_shown, [](const Ref<ListViewItem>& ref) { return ref.IsEmpty(); });
    // This empty range stays in force when there are no items or no content, so the shown rows are
    // all recycled.
    int first = 0, last = -1;
    if (_itemCount > 0 && GetScrollRect() && GetScrollRect()->content.Get()) {
      float from = ScrollPosition() - margin;
      float to = ScrollPosition() + ViewportLength() + margin;
      first = ItemAt(from);
      // The last item that starts before the far edge. With starts 10, 65 and 120 and an edge at
      // 120, the search gives 2 and the result is 1: an item that only touches the edge is left
      // out.
      last = static_cast<int>(std::lower_bound(_starts.begin(), _starts.end(), to) - _starts.begin()) - 1;
    }
    // Rows that left the range are pooled before new ones are requested, so scrolling by one item
    // can reuse the row that just disappeared.
    std::vector<Ref<ListViewItem>> kept;
    for (const auto& ref : _shown) {
      ListViewItem* item = ref.Get();
      if (item->_itemIndex >= first && item->_itemIndex <= last) {
        kept.push_back(ref);
      } else {
        Recycle(item, true);
      }
    }
    std::vector<Ref<ListViewItem>> next;
    std::size_t k = 0;
    // Both the kept rows and the range are in index order, so one cursor is enough to merge them.
    // Entries whose row was destroyed by a callback in the meantime are skipped.
    for (int index = first; index <= last; ++index) {
      while (k < kept.size() && kept[k].IsEmpty()) ++k;
      if (k < kept.size() && kept[k]->_itemIndex == index) {
        next.push_back(kept[k++]);
        continue;
      }
      if (ListViewItem* item = RequestItem(index)) {
        next.emplace_back(item);
        onItemVisibilityChanged.Invoke(item, true);
      }
    }
    _shown = std::move(next);
  } while (_updateAgain);
  // The flag is still set here, so a row that reacts to being switched off cannot start another
  // update inside this one.
  HideIdleRows();
  _updating = false;
}

// Starts over: every shown row is recycled with notification and requested again. The last call
// both positions the content and fills the viewport, so the sizes must be settled before it.
void ListView::ReloadData(float normalizedPosition) {
  if (_updating) {
    Log::Error("ListView '" + Name() + "': cannot reload while it asks for rows");
    return;
  }
  StopJump();
  EnsureScrollRect();
  RecycleAll(true);
  RebuildPositions();
  ApplyContentSize();
  if (ScrollRect* scroll = GetScrollRect()) scroll->StopMovement();
  SetNormalizedScrollPosition(normalizedPosition);
}

// Without a reset, rows still inside the new count stay as they are and the provider is not asked
// about them. Changed contents need RefreshAllShownItems as well.
void ListView::SetListItemCount(int count, bool resetPosition) {
  if (_updating) {
    Log::Error("ListView '" + Name() + "': cannot change the item count while it asks for rows");
    return;
  }
  _itemCount = std::max(0, count);
  if (resetPosition) {
    ReloadData(0);
    return;
  }
  std::vector<Ref<ListViewItem>> kept;
  for (const auto& ref : _shown) {
    ListViewItem* item = ref.Get();
    if (!item) continue;
    if (item->_itemIndex >= _itemCount) {
      Recycle(item, true);
    } else {
      kept.push_back(ref);
    }
  }
  _shown = std::move(kept);
  RebuildPositions();
  ApplyContentSize();
  for (const auto& ref : _shown) PlaceItem(ref.Get(), ref->_itemIndex);
  // A shorter list may end before the current position; this pulls it back and fills the freed
  // space.
  SetScrollPosition(ScrollPosition());
}

void ListView::RefreshAllShownItems() {
  if (_updating) {
    Log::Error("ListView '" + Name() + "': cannot refresh while it asks for rows");
    return;
  }
  std::vector<int> indexes;
  for (const auto& ref : _shown)
    if (ref) indexes.push_back(ref->_itemIndex);
  // No notification, because the same items stay in view and only their contents are renewed.
  RecycleAll(false);
  _updating = true;
  for (int index : indexes)
    if (ListViewItem* item = RequestItem(index)) _shown.emplace_back(item);
  HideIdleRows();
  _updating = false;
  // Picks up anything the provider changed during the refresh, such as the scroll position.
  UpdateShownItems();
}

void ListView::RefreshItemByIndex(int index) {
  if (_updating) return;
  for (auto& ref : _shown) {
    ListViewItem* item = ref.Get();
    if (!item || item->_itemIndex != index) continue;
    // The row goes to the top of its pool, so a provider asking for the same template gets this
    // very row back.
    Recycle(item, false);
    _updating = true;
    ListViewItem* fresh = RequestItem(index);
    HideIdleRows();
    _updating = false;
    if (fresh) {
      ref = Ref<ListViewItem>(fresh);
    } else {
      // The update below removes the empty entry and requests the item once more.
      ref.Reset();
    }
    UpdateShownItems();
    return;
  }
}

// The offset is the distance left between the viewport's start and the item: an item starting at
// 120 with offset 20 scrolls to 100, within the scroll limits.
void ListView::MovePanelToItemIndex(int index, float offset) {
  StopJump();
  if (ScrollRect* scroll = GetScrollRect()) scroll->StopMovement();
  SetScrollPosition(ItemStart(index) - offset);
}

void ListView::JumpToItem(int index, const JumpOptions& options) {
  StopJump();
  if (ScrollRect* scroll = GetScrollRect()) scroll->StopMovement();
  // Lines up a point of the item with a point of the viewport. With both offsets at 0.5, an item
  // of 50 starting at 400 in a viewport of 200 gives 400 - 100 + 25 = 325, which centres it.
  float target = ItemStart(index) - options.viewportOffset * ViewportLength() + options.itemOffset * ItemSizeAt(index);
  target = Clamp(target, 0, MaxScrollPosition());
  // Written this way so that a NaN duration also moves at once, like zero or a negative one.
  if (!(options.duration > 0)) {
    SetScrollPosition(target);
    if (options.onComplete) options.onComplete();
    return;
  }
  _jump.active = true;
  _jump.from = ScrollPosition();
  _jump.to = target;
  _jump.elapsed = 0;
  _jump.duration = options.duration;
  _jump.ease = options.ease;
  _jump.onComplete = options.onComplete;
}

// A cancelled jump drops its callback without calling it.
void ListView::StopJump() {
  _jump.active = false;
  _jump.onComplete = nullptr;
}

void ListView::Update() {
  if (!_jump.active) return;
  ScrollRect* scroll = GetScrollRect();
  if (scroll && scroll->IsDragging()) {
    StopJump();  // the player took over
    return;
  }
  Engine* engine = Engine::TryCurrent();
  // Without an engine there is no frame time, so the jump completes in one step.
  _jump.elapsed += engine ? engine->Time().deltaTime : _jump.duration;
  float t = Clamp01(_jump.elapsed / _jump.duration);
  // Keeps leftover scroll movement from competing with the jump.
  if (scroll) scroll->StopMovement();
  SetScrollPosition(Lerp(_jump.from, _jump.to, EvaluateScrollEase(_jump.ease, t)));
  if (t >= 1) {
    // The jump is cleared before the callback runs, since the callback may start another one.
    auto done = std::move(_jump.onComplete);
    _jump.active = false;
    _jump.onComplete = nullptr;
    if (done) done();
  }
}

// Catches changes that come without a scroll event, such as a resized viewport or a destroyed row.
void ListView::LateUpdate() { UpdateShownItems(); }

void ListView::ScrolledBy(float position) {
  UpdateShownItems();
  // Events that leave the position along the list unchanged are not reported.
  if (position != _lastReportedScroll) {
    _lastReportedScroll = position;
    onScrolled.Invoke(position);
  }
}

ListViewItem* ListView::GetShownItemByIndex(int shownIndex) const {
  if (shownIndex < 0 || shownIndex >= static_cast<int>(_shown.size())) return nullptr;
  return _shown[static_cast<std::size_t>(shownIndex)].Get();
}

ListViewItem* ListView::GetShownItemByItemIndex(int itemIndex) const {
  for (const auto& ref : _shown)
    if (ref && ref->_itemIndex == itemIndex) return ref.Get();
  return nullptr;
}

// Counts rows kept by the margin too; FirstVisibleItemIndex leaves the margin out and works from
// positions alone.
int ListView::FirstShownItemIndex() const {
  for (const auto& ref : _shown)
    if (ref) return ref->_itemIndex;
  return -1;
}

int ListView::LastShownItemIndex() const {
  for (auto it = _shown.rbegin(); it != _shown.rend(); ++it)
    if (*it) return (*it)->_itemIndex;
  return -1;
}

int ListView::FirstVisibleItemIndex() const {
  if (_itemCount == 0) return -1;
  int first = ItemAt(ScrollPosition());
  return first < _itemCount ? first : -1;
}

int ListView::LastVisibleItemIndex() const {
  if (_itemCount == 0) return -1;
  float to = ScrollPosition() + ViewportLength();
  int last = static_cast<int>(std::lower_bound(_starts.begin(), _starts.end(), to) - _starts.begin()) - 1;
  // A viewport lying wholly in a gap shows no item. Between an item ending at 60 and one starting
  // at 65, the range 61 to 64 gives first 1 and last 0, so the answer is -1.
  return last >= 0 && last >= FirstVisibleItemIndex() ? last : -1;
}

namespace {

// "itemTemplates": {"Row": {"ref": "Viewport/Content/Row"}, ...}
LayoutProperty<ListView> ItemTemplatesReader() {
  // Works in two steps: references are parsed and checked first, and resolved to objects later,
  // when the list and its layout context are available.
  return LayoutProperty<ListView>("itemTemplates", [](const LayoutValue& value, LayoutParseContext& parse) {
    value.ExpectObject();
    std::vector<std::pair<std::string, LayoutProducer<GameObject*>>> templates;
    for (const auto& [name, reference] : value.Members()) {
      try {
        templates.emplace_back(name, LayoutConvert<GameObject*>::Read(reference, parse));
      } catch (const LayoutValueError& e) {
        // Adds the template's name, so the message tells which entry is wrong.
        throw LayoutValueError(name + ": " + e.what());
      }
    }
    LayoutPrepared<ListView> prepared;
    prepared.later = [templates = std::move(templates)](ListView& list, LayoutContext& context) {
      for (const auto& [name, produce] : templates)
        if (GameObject* object = produce(context)) list.AddItemTemplate(name, object);
    };
    return prepared;
  });
}

}  // namespace

// The templates use their own reader so that loaded ones pass through AddItemTemplate and are
// hidden like those added by code.
void ListView::Describe(ComponentSchema& schema) {
  schema
      .Enum("orientation", &ListView::orientation,
            {{"TopToBottom", Orientation::TopToBottom}, {"LeftToRight", Orientation::LeftToRight}})
      .Field("itemSize", &ListView::itemSize)
      .Field("spacing", &ListView::spacing)
      .Field("paddingStart", &ListView::paddingStart)
      .Field("paddingEnd", &ListView::paddingEnd)
      .Field("margin", &ListView::margin)
      .Field("itemTemplates", &ListView::_templates, ItemTemplatesReader());
}
SPOTDIFF_COMPONENT(ListView, "ListView");

}  // namespace engine
