#pragma once
// The collections list's data source: a recycling list whose first cell is the special levels
// (the free cell) and then one cell per listed collection, in the list's order.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class ComponentSchema;
class GameObject;
class ListView;
class ListViewItem;
class RectTransform;
}  // namespace engine

namespace game {

class AtlasList : public engine::Behaviour<AtlasList> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  static constexpr const char* kCellTemplate = "AtlasItem";

  engine::Ref<engine::ListView> _levelScroller;
  engine::Ref<engine::GameObject> _levelCellViewPfb;
  engine::Ref<engine::RectTransform> _listViewRect;
  float ViewCellHeight = 756;
  int atlasLevelCount = 0;

  void InitAtlasList();
  // Reports the impression and shows the list from its top.
  void ShowAtlasList();
  // Shows the list with the cell of the collection at `index` of the collection list centred.
  void RefreshList(int index);

  int CellCount() const { return atlasLevelCount + 1; }
  // The normalised scroll position that centres collection `index` of `count` (outside 0..1: the nearer end).
  static float CentredPosition(int index, int count, float visibleCells);

 private:
  engine::ListViewItem* CellView(engine::ListView& list, int cellIndex);
  void UpdateCount();
  float VisibleCells() const;

  bool _inited = false;
};

}  // namespace game
