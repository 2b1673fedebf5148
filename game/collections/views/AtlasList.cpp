/*
 * Supplies the collections list with its cells and its scroll position. InitAtlasList sets up the
 * ListView; ShowAtlasList and RefreshList then count the collections again, resize the list if the
 * count changed and reload it, at the top or around one collection. The list calls CellView to
 * fill a cell. The collections are fetched from AtlasConfigMgr each time and not stored here, so
 * cells follow the configuration of the moment.
 */
#include "game/collections/views/AtlasList.h"

#include <cmath>
#include <exception>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ListViewItem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/collections/AtlasConfigMgr.h"
#include "game/collections/views/AtlasItem.h"
#include "game/collections/views/AtlasSystemView.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/ViewMgr.h"
#include "game/integration/Analytics.h"
#include "game/progression/views/MainView.h"

namespace game {

void AtlasList::Describe(engine::ComponentSchema& schema) {
  schema.Field("_levelScroller", &AtlasList::_levelScroller)
      .Field("_levelCellViewPfb", &AtlasList::_levelCellViewPfb)
      .Field("_listViewRect", &AtlasList::_listViewRect)
      .Field("ViewCellHeight", &AtlasList::ViewCellHeight);
}
SPOTDIFF_COMPONENT(AtlasList, "AtlasList");

float AtlasList::CentredPosition(int index, int count, float visibleCells) {
  // The 1.5 is one cell for the free cell plus half a cell to reach the middle. For index 4 of 9
  // with 2 cells visible this is (5.5 - 1) / (10 - 2) = 0.5625. The last index, 8, gives 1.0625,
  // which is returned unclamped.
  const float position = (static_cast<float>(index) + 1.5f - visibleCells / 2) / (static_cast<float>(count) + 1 - visibleCells);
  // When the view holds exactly all the cells the divisor is 0, and the list opens at its top.
  if (!std::isfinite(position)) return 0;
  return position;
}

void AtlasList::UpdateCount() {
  std::shared_ptr<AtlasConfig> config = AtlasConfigMgr::Instance().GetAtlasConfig();
  // Without a configuration the count is 0 and CellCount still leaves the free cell.
  atlasLevelCount = config ? config->GetItemCount() : 0;
}

float AtlasList::VisibleCells() const {
  engine::ListView* list = _levelScroller.Get();
  const float height = _listViewRect ? _listViewRect->GetRect().height : (list ? list->ViewportLength() : 0);
  // With no spacing, a height of 1512 and cells of 756 give 2 visible cells.
  return height / ((list ? list->spacing : 0) + ViewCellHeight);
}

void AtlasList::InitAtlasList() {
  engine::ListView* list = _levelScroller.Get();
  if (!list) return;
  UpdateCount();
  engine::Ref<AtlasList> self(this);
  // The template and the size provider are registered once, while InitListView below runs on each
  // call.
  if (!_inited) {
    _inited = true;
    if (engine::GameObject* cell = _levelCellViewPfb.Get()) list->AddItemTemplate(kCellTemplate, cell);
    list->SetItemSizeProvider([self](int) { return self ? self->ViewCellHeight : 0.0f; });
  }
  list->InitListView(CellCount(), [self](engine::ListView& l, int i) -> engine::ListViewItem* {
    return self ? self->CellView(l, i) : nullptr;
  });
}

engine::ListViewItem* AtlasList::CellView(engine::ListView& list, int cellIndex) {
  engine::ListViewItem* item = list.NewListViewItem(kCellTemplate);
  if (!item) return nullptr;
  // An exception while filling a cell is logged and reported, and the player is taken back to the
  // main view. The item is still returned, so the list has its cell in either case.
  try {
    AtlasItem* cell = item->GetGameObject()->GetComponent<AtlasItem>();
    if (!cell) return item;
    if (cellIndex == 0) {
      cell->SetFreeItem(this);
      return item;
    }
    std::shared_ptr<AtlasConfig> config = AtlasConfigMgr::Instance().GetAtlasConfig();
    const AtlasItemConfig* collection = config ? config->GetAtlasItemConfig(cellIndex - 1) : nullptr;
    if (collection) cell->InitItem(cellIndex - 1, *collection, this);
  } catch (const std::exception& e) {
    GameLog::LogError(std::string("图集列表展示出错：") + e.what());
    FirebaseExtension::LogException(e);
    if (ViewMgr* views = ViewMgr::Instance()) {
      views->TryCloseView<AtlasSystemView>();
      views->ShowView<MainView>();
    }
  }
  return item;
}

void AtlasList::ShowAtlasList() {
  engine::ListView* list = _levelScroller.Get();
  // Reported before the null check, so the impression counts even when there is no list to show.
  Analytics::CollectionListImp();
  if (!list) return;
  // The list may have arrived or changed since the screen was made.
  UpdateCount();
  if (list->ItemCount() != CellCount()) list->SetListItemCount(CellCount(), false);
  list->ReloadData(0);
}

void AtlasList::RefreshList(int index) {
  engine::ListView* list = _levelScroller.Get();
  if (!list) return;
  UpdateCount();
  if (list->ItemCount() != CellCount()) list->SetListItemCount(CellCount(), false);
  list->ReloadData(CentredPosition(index, atlasLevelCount, VisibleCells()));
}

}  // namespace game
