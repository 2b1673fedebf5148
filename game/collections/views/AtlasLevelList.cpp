/*
 * Shows one collection as a recycling list with two pictures to a row and places it at the picture
 * to play next. ShowAtlasList stores the collection, sets up the ListView on its first use,
 * derives the opening position from the progress record and reloads; the list calls RowView for
 * the rows it needs. IsAtDefaultPosition and SlideToDefaultPosition compute the same target row,
 * so the test and the slide agree.
 */
#include "game/collections/views/AtlasLevelList.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ListViewItem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/catalogue/views/SpecialList.h"
#include "game/collections/AtlasConfig.h"
#include "game/collections/AtlasLocalData.h"
#include "game/collections/views/AtlasLevelRow.h"

namespace game {

void AtlasLevelList::Describe(engine::ComponentSchema& schema) {
  schema.Field("_levelScroller", &AtlasLevelList::_levelScroller)
      .Field("_levelCellViewPfb", &AtlasLevelList::_levelCellViewPfb)
      .Field("_listViewRect", &AtlasLevelList::_listViewRect)
      .Field("ViewCellHeight", &AtlasLevelList::ViewCellHeight);
}
SPOTDIFF_COMPONENT(AtlasLevelList, "AtlasLevelList");

float AtlasLevelList::DefaultNormalizedPosition(int rows, float visibleRows, int level) {
  // Every row in view: the grid opens at its top (the formula would swing to the far end).
  if (static_cast<float>(rows) <= visibleRows) return 0;
  // Half the level is its row, the added 0.5 aims at the row's middle, and half the view is taken
  // off to centre it; the divisor is the number of rows that can scroll. With 20 rows, 4 visible
  // and level 20 this is (10 - 2 + 0.5) / 16 = 0.53. Level 2 gives -0.03, clamped to 0.
  const float position = (level * 0.5f - visibleRows * 0.5f + 0.5f) / (static_cast<float>(rows) - visibleRows);
  // A NaN row count passes the comparison above and would pass through clamp as well, so it is
  // stopped here.
  if (!std::isfinite(position)) return 0;
  return std::clamp(position, 0.0f, 1.0f);
}

AtlasItemPlayerData* AtlasLevelList::Progress() const {
  return AtlasID.empty() ? nullptr : AtlasLocalData::Instance().GetAtlasItemPlayerData(AtlasID, nullptr);
}

void AtlasLevelList::ShowAtlasList(std::shared_ptr<game::AtlasLevelConfig> atlasLevelConfig) {
  engine::ListView* list = _levelScroller.Get();
  if (!list || !atlasLevelConfig) return;
  AtlasLevelConfig = std::move(atlasLevelConfig);
  // The id and the count are set before anything below, since Progress reads the first and
  // RowCount the second.
  AtlasID = AtlasLevelConfig->id;
  atlasLevelCount = AtlasLevelConfig->GetPicCount();
  engine::Ref<AtlasLevelList> self(this);
  // The callbacks read the members through self, so a later collection needs only a new item
  // count, not another setup.
  if (!isInit) {
    isInit = true;
    if (engine::GameObject* row = _levelCellViewPfb.Get()) list->AddItemTemplate(kRowTemplate, row);
    list->SetItemSizeProvider([self](int) { return self ? self->ViewCellHeight : 0.0f; });
    list->InitListView(RowCount(), [self](engine::ListView& l, int i) -> engine::ListViewItem* {
      return self ? self->RowView(l, i) : nullptr;
    });
  } else if (list->ItemCount() != RowCount()) {
    list->SetListItemCount(RowCount(), false);  // the reload below places the rows
  }
  float position = 0;
  if (const AtlasItemPlayerData* progress = Progress()) {
    const float height = _listViewRect ? _listViewRect->GetRect().height : list->ViewportLength();
    // With no spacing, a height of 1600 and cells of 320 give 5 visible rows. Without a progress
    // record this is skipped and the grid opens at its top.
    const float visibleRows = height / (list->spacing + ViewCellHeight);
    position = DefaultNormalizedPosition(RowCount(), visibleRows, progress->GetCanPlayOrFirstLockLevel());
  }
  list->ReloadData(position);  // fills the rows in view afresh from the progress
}

engine::ListViewItem* AtlasLevelList::RowView(engine::ListView& list, int rowIndex) {
  engine::ListViewItem* item = list.NewListViewItem(kRowTemplate);
  if (!item) return nullptr;
  if (auto* row = item->GetGameObject()->GetComponent<AtlasLevelRow>())
    row->InitLevelRowView(AtlasLevelConfig.get(), rowIndex, this);
  return item;
}

bool AtlasLevelList::IsAtDefaultPosition() const {
  const engine::ListView* list = _levelScroller.Get();
  const AtlasItemPlayerData* progress = Progress();
  // With no list, progress or rows there is nowhere to slide to, which counts as being in place.
  if (!list || !progress || list->ItemCount() == 0) return true;
  const int row = std::min(SpecialList::DefaultRow(progress->GetCanPlayOrFirstLockLevel()), list->ItemCount() - 1);
  // The last rows cannot reach the top of the view, so the target stops at the end of the scroll
  // range: a row starting at 3200 with a maximum of 2900 gives 2900.
  const float target = std::min(list->ItemStart(row), list->MaxScrollPosition());
  return std::fabs(list->ScrollPosition() - target) < ViewCellHeight + list->spacing;
}

void AtlasLevelList::SlideToDefaultPosition() {
  engine::ListView* list = _levelScroller.Get();
  const AtlasItemPlayerData* progress = Progress();
  if (!list || !progress || list->ItemCount() == 0) return;
  const int row = std::min(SpecialList::DefaultRow(progress->GetCanPlayOrFirstLockLevel()), list->ItemCount() - 1);
  const float target = std::min(list->ItemStart(row), list->MaxScrollPosition());
  engine::ListView::JumpOptions options;
  options.ease = engine::ScrollEase::InOutSine;
  // The target position serves only to choose the duration; the jump itself is given the row.
  options.duration = SpecialList::SlideDuration(std::fabs(list->ScrollPosition() - target));
  list->JumpToItem(row, options);
}

}  // namespace game
