#pragma once
// A recycling list over a ScrollRect on the same object: of a long list only the rows in view
// (plus `margin`) exist as objects. Rows are made from named templates and kept in a pool per
// template: a row scrolled out of view goes back to its pool and is handed out again for the
// next item that comes into view. The owner supplies the item count, the item sizes and a
// provider that fills a pooled row for an item index.
//
// Scroll positions are distances from the start of the list (the top of a top-to-bottom list,
// the left of a left-to-right one); a normalised position is 0 at the start and 1 at the end.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class ComponentSchema;

class GameObject;
class ListViewItem;
class RectTransform;
class ScrollRect;

enum class ScrollEase { Linear, OutQuad, OutCubic, InOutQuad, InOutSine };
// Eased progress for t in 0..1.
float EvaluateScrollEase(ScrollEase ease, float t);

class ListView : public Behaviour<ListView> {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(ComponentSchema& schema);
  enum class Orientation { TopToBottom, LeftToRight };
  // Returns the row for the item: a row from NewListViewItem, filled for `index`.
  using ItemProvider = std::function<ListViewItem*(ListView& list, int index)>;
  using ItemSizeProvider = std::function<float(int index)>;

  struct JumpOptions {
    float duration = 0.3f;  // seconds of scaled frame time; 0 or less jumps at once
    ScrollEase ease = ScrollEase::OutQuad;
    float viewportOffset = 0;  // fraction of the viewport before the item's start (0.5: item start centred)
    float itemOffset = 0;      // fraction of the item's size to scroll past its start
    std::function<void()> onComplete;  // not run when the jump is stopped
  };

  Orientation orientation = Orientation::TopToBottom;
  float itemSize = 100;  // along the scroll axis, when no size provider is set
  float spacing = 0;
  float paddingStart = 0;
  float paddingEnd = 0;
  float margin = 0;  // rows are kept this far beyond each end of the viewport

  // A row came into view (true) or is leaving it (false, before it is pooled).
  UIEvent<ListViewItem*, bool> onItemVisibilityChanged;
  // A row is about to return to its pool; its ItemIndex is still the item it showed.
  UIEvent<ListViewItem*> onItemWillRecycle;
  // The scroll position changed.
  UIEvent<float> onScrolled;

  ListView() = default;
  // Copies the settings and the templates; rows, pools and the providers stay with the original.
  ListView(const ListView& other);

  // Registers a row template; the template object is hidden and only cloned.
  void AddItemTemplate(const std::string& name, GameObject* templateObject);
  // A row of the template, from its pool or newly cloned under the content; null for an unknown name.
  ListViewItem* NewListViewItem(const std::string& templateName);

  void InitListView(int itemCount, ItemProvider provider, float normalizedPosition = 0);
  void SetItemSizeProvider(ItemSizeProvider provider);
  // All rows pooled and asked for again at the normalised position (clamped to 0..1).
  void ReloadData(float normalizedPosition = 0);
  // A new item count; keeps the shown rows of items that still exist unless `resetPosition`.
  void SetListItemCount(int count, bool resetPosition = true);
  // Asks the provider again for every shown item (the same rows are reused).
  void RefreshAllShownItems();
  void RefreshItemByIndex(int index);
  // The size provider's answers changed.
  void OnItemSizesChanged();

  // Scrolls at once so that the item starts `offset` units after the start of the viewport.
  void MovePanelToItemIndex(int index, float offset = 0);
  void JumpToItem(int index, const JumpOptions& options);
  void StopJump();
  bool IsJumping() const { return _jump.active; }

  int ItemCount() const { return _itemCount; }
  int ShownItemCount() const { return static_cast<int>(_shown.size()); }
  // In item order; null past the end.
  ListViewItem* GetShownItemByIndex(int shownIndex) const;
  // The row showing the item, or null when it is not shown.
  ListViewItem* GetShownItemByItemIndex(int itemIndex) const;
  int FirstShownItemIndex() const;  // -1 when none
  int LastShownItemIndex() const;   // -1 when none
  // Items that overlap the viewport itself (not the margin), first and last; -1 when none.
  int FirstVisibleItemIndex() const;
  int LastVisibleItemIndex() const;

  float ScrollPosition() const;
  // Clamped to 0..MaxScrollPosition.
  void SetScrollPosition(float position);
  float MaxScrollPosition() const;
  float NormalizedScrollPosition() const;
  void SetNormalizedScrollPosition(float normalized);
  float ContentLength() const;
  float ViewportLength() const;
  float ItemStart(int index) const;
  float ItemSizeAt(int index) const;

  // Rows ever created, and rows waiting in the pools now.
  int CreatedItemCount() const { return _created; }
  int PooledItemCount() const;
  ScrollRect* GetScrollRect() const;

  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  bool Vertical() const { return orientation == Orientation::TopToBottom; }
  void EnsureScrollRect();
  void RebuildPositions();
  void ApplyContentSize();
  void PlaceItem(ListViewItem* item, int index);
  // Puts a row back in its pool; it is hidden at the end of the update unless handed out again.
  void Recycle(ListViewItem* item, bool notify);
  void RecycleAll(bool notify);
  ListViewItem* RequestItem(int index);
  void HideIdleRows();
  void UpdateShownItems();
  void ScrolledBy(float position);
  // First item whose end lies after `position`.
  int ItemAt(float position) const;

  struct Jump {
    bool active = false;
    float from = 0, to = 0, elapsed = 0, duration = 0;
    ScrollEase ease = ScrollEase::Linear;
    std::function<void()> onComplete;
  };

  ItemProvider _provider;
  ItemSizeProvider _sizeProvider;
  int _itemCount = 0;
  std::vector<float> _starts;  // item start positions along the list
  std::vector<float> _sizes;
  float _length = 0;
  std::unordered_map<std::string, Ref<GameObject>> _templates;
  std::unordered_map<std::string, std::vector<Ref<ListViewItem>>> _pools;
  std::vector<Ref<ListViewItem>> _shown;  // in item order
  int _created = 0;
  bool _updating = false;
  bool _updateAgain = false;
  int _scrollListener = 0;
  float _lastReportedScroll = -1;
  Jump _jump;
};

}  // namespace engine
