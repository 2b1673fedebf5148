/*
 * Turns a row number into the pictures of its slots: InitLevelRowView stores the collection and
 * the row, then RefreshCellView fills or hides each slot.
 */
#include "game/collections/views/AtlasLevelRow.h"

#include "engine/ui/layout/LayoutRegistry.h"
#include "game/collections/AtlasConfig.h"
#include "game/collections/views/AtlasLevelItem.h"
#include "game/collections/views/AtlasLevelList.h"

namespace game {

void AtlasLevelRow::Describe(engine::ComponentSchema& schema) { schema.Field("RowItems", &AtlasLevelRow::RowItems); }
SPOTDIFF_COMPONENT(AtlasLevelRow, "AtlasLevelRow");

void AtlasLevelRow::InitLevelRowView(const AtlasLevelConfig* atlasLevelConfig, int rowIndex,
                                     AtlasLevelList* atlasLevelList) {
  _atlasLevelConfig = atlasLevelConfig;
  _rowIndex = rowIndex;
  _atlasLevelList = engine::Ref<AtlasLevelList>(atlasLevelList);
  RefreshCellView();
}

void AtlasLevelRow::RefreshCellView() {
  for (std::size_t i = 0; i < RowItems.size(); ++i) {
    AtlasLevelItem* item = RowItems[i].Get();
    if (!item) continue;
    // Row 3 holds levels 6 and 7; with 7 pictures, level 7 has none and its slot is hidden. The
    // factor 2 must match the pairing in AtlasLevelList::RowCount.
    const int level = 2 * _rowIndex + static_cast<int>(i);
    const AtlasPic* pic = _atlasLevelConfig ? _atlasLevelConfig->GetPic(level) : nullptr;
    if (pic) {
      item->InitItem(level, *pic, _atlasLevelConfig, _atlasLevelList.Get());
    } else {
      item->Hide();
    }
  }
}

}  // namespace game
