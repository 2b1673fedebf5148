/*
 * Binds one reusable list row to its pictures: InitLevelRowView stores the config, row number and
 * list, then RefreshCellView fills or hides the item slots from them.
 */
#include "game/catalogue/views/SpecialLevelRow.h"

#include "engine/ui/layout/LayoutRegistry.h"
#include "game/catalogue/SpecialLevelConfig.h"
#include "game/catalogue/views/SpecialLevelItem.h"
#include "game/catalogue/views/SpecialList.h"

namespace game {

void SpecialLevelRow::Describe(engine::ComponentSchema& schema) { schema.Field("RowItems", &SpecialLevelRow::RowItems); }
SPOTDIFF_COMPONENT(SpecialLevelRow, "SpecialLevelRow");

void SpecialLevelRow::InitLevelRowView(const SpecialLevelConfig* config, int rowIndex, SpecialList* list) {
  _specialLevelConfig = config;
  _rowIndex = rowIndex;
  _specialList = engine::Ref<SpecialList>(list);
  RefreshCellView();
}

void SpecialLevelRow::RefreshCellView() {
  for (std::size_t i = 0; i < RowItems.size(); ++i) {
    SpecialLevelItem* item = RowItems[i].Get();
    if (!item) continue;
    // Levels count from 0: row 3 asks for 6 in its first slot and 7 in its second.
    const int level = 2 * _rowIndex + static_cast<int>(i);
    const SpecialPicConfig* pic = _specialLevelConfig ? _specialLevelConfig->GetSpecialPicConfig(level) : nullptr;
    if (pic) {
      item->InitItem(level, *pic, _specialLevelConfig, _specialList.Get());
    } else {
      // A recycled row can still show the picture of its earlier row number, so a slot without a
      // level must be hidden explicitly.
      item->Hide();
    }
  }
}

}  // namespace game
