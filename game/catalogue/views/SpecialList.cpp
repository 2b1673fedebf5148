/*
 * Feeds a recycling ListView with rows of two levels and decides where it stands. InitSpecialList
 * must come first, since it registers the row template and the callbacks; ShowSpecialList then
 * picks up a changed level count and reloads around the level to play. Opening, sliding back and
 * the at-rest test all start from the level SpecialLocalData reports. Scroll events feed
 * HideSpecialTip, which closes the shared bubble.
 */
#include "game/catalogue/views/SpecialList.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ListViewItem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/catalogue/SpecialLevelManager.h"
#include "game/catalogue/SpecialLocalData.h"
#include "game/catalogue/views/SpecialItemBubbleBase.h"
#include "game/catalogue/views/SpecialLevelItem.h"
#include "game/catalogue/views/SpecialLevelRow.h"

namespace game {

void SpecialList::Describe(engine::ComponentSchema& schema) {
  schema.Field("_levelScroller", &SpecialList::_levelScroller)
      .Field("_levelCellViewPfb", &SpecialList::_levelCellViewPfb)
      .Field("specialItemBubbleBase", &SpecialList::specialItemBubbleBase)
      .Field("_listViewRect", &SpecialList::_listViewRect)
      .Field("ViewCellHeight", &SpecialList::ViewCellHeight);
}
SPOTDIFF_COMPONENT(SpecialList, "SpecialList");

float SpecialList::DefaultNormalizedPosition(int count, float visibleRows, int t) {
  // Every row in view: the list opens at its top (the formula would swing to the far end).
  if (count * 0.5f <= visibleRows) return 0;
  // Centres the row of level t and divides its offset by the rows that can scroll. With 20 levels,
  // 4 rows in view and t = 10, that is (5 - 2 + 0.5) / (10 - 4) = 0.58.
  const float position = (t * 0.5f - visibleRows * 0.5f + 0.5f) / (count * 0.5f - visibleRows);
  // A NaN row count, as 0 / 0 gives, passes the comparison above and would pass std::clamp too, so
  // it is caught here.
  if (std::isnan(position)) return 0;
  return std::clamp(position, 0.0f, 1.0f);
}

float SpecialList::SlideDuration(float distance) {
  if (distance <= 35000) return 1.2f;
  if (distance <= 300000) return 1.8f;
  return 2.4f;
}

// One row above the level's own, so that the level has a row over it: t = 10 sits in row 5 and
// gives 4, while levels 0 to 3 give 0.
int SpecialList::DefaultRow(int t) { return std::max(t / 2 - 1, 0); }

void SpecialList::InitSpecialList() {
  engine::ListView* list = _levelScroller.Get();
  if (!list) return;
  const SpecialLevelConfig* config = SpecialLevelManager::Instance().SpecialLevelConfig();
  specialLevelCount = config ? config->LevelCount() : 0;
  engine::Ref<SpecialList> self(this);
  // The template, size provider and scroll listener are set up once; repeating this on a second
  // call would stack another scroll listener. InitListView below still runs on every call.
  if (!_inited) {
    _inited = true;
    if (engine::GameObject* row = _levelCellViewPfb.Get()) list->AddItemTemplate(kRowTemplate, row);
    list->SetItemSizeProvider([self](int) { return self ? self->ViewCellHeight : 0.0f; });
    list->onScrolled.AddListener([self](float position) {
      if (self) self->HideSpecialTip(position);
    });
  }
  list->InitListView(RowCount(), [self](engine::ListView& l, int i) -> engine::ListViewItem* {
    return self ? self->RowView(l, i) : nullptr;
  });
}

engine::ListViewItem* SpecialList::RowView(engine::ListView& list, int rowIndex) {
  engine::ListViewItem* item = list.NewListViewItem(kRowTemplate);
  if (!item) return nullptr;
  // The list hands out used rows again, so the row is bound to its new number on every request.
  if (auto* row = item->GetGameObject()->GetComponent<SpecialLevelRow>())
    row->InitLevelRowView(SpecialLevelManager::Instance().SpecialLevelConfig(), rowIndex, this);
  return item;
}

void SpecialList::ShowSpecialList() {
  engine::ListView* list = _levelScroller.Get();
  if (!list) return;
  const SpecialLevelConfig* config = SpecialLevelManager::Instance().SpecialLevelConfig();
  const int count = config ? config->LevelCount() : 0;
  if (count != specialLevelCount) {
    specialLevelCount = count;
    list->SetListItemCount(RowCount(), false);  // the reload below places the rows
  }
  const float height = _listViewRect ? _listViewRect->GetRect().height : list->ViewportLength();
  // Rows in view, counted with their spacing: a height of 1360 with spacing 20 and cells of 320
  // gives 4.
  const float visibleRows = height / (list->spacing + ViewCellHeight);
  const int t = SpecialLocalData::Instance().GetCanPlayOrFirstLockLevel();
  list->ReloadData(DefaultNormalizedPosition(count, visibleRows, t));  // builds the rows in view
  // -1 means no reference position yet. It is set after the reload, so a position reported while
  // the rows are placed does not stay as the reference.
  lastScrollPosition = -1;
}

bool SpecialList::IsAtDefaultPosition() const {
  const engine::ListView* list = _levelScroller.Get();
  if (!list || list->ItemCount() == 0) return true;
  const int row = std::min(DefaultRow(SpecialLocalData::Instance().GetCanPlayOrFirstLockLevel()), list->ItemCount() - 1);
  // The last rows cannot reach the top of the viewport, so the target stops at the scroll limit;
  // otherwise the list would count as away from a place it cannot reach.
  const float target = std::min(list->ItemStart(row), list->MaxScrollPosition());
  return std::fabs(list->ScrollPosition() - target) < ViewCellHeight + list->spacing;
}

void SpecialList::SlideToDefaultPosition() {
  engine::ListView* list = _levelScroller.Get();
  if (!list || list->ItemCount() == 0) return;
  const int row = std::min(DefaultRow(SpecialLocalData::Instance().GetCanPlayOrFirstLockLevel()), list->ItemCount() - 1);
  // Same row and target as in IsAtDefaultPosition; the two must stay in step, or the button could
  // remain after the slide. Here the target only sets the duration.
  const float target = std::min(list->ItemStart(row), list->MaxScrollPosition());
  engine::ListView::JumpOptions options;
  options.ease = engine::ScrollEase::InOutSine;
  options.duration = SlideDuration(std::fabs(list->ScrollPosition() - target));
  list->JumpToItem(row, options);
}

void SpecialList::ShowSpecialItemTip(SpecialLevelItem* item) {
  HideBubble();
  if (!item) return;
  if (SpecialItemBubbleBase* bubble = specialItemBubbleBase.Get())
    bubble->ShowBubble(item->GetGameObject(), item->LevelIndex() % 2 == 0);
}

void SpecialList::HideSpecialTip(float position) {
  if (lastScrollPosition == -1) {
    lastScrollPosition = position;
    return;
  }
  // The reference stays put below the limit, so small steps add up: from 1000, a scroll to 1250
  // changes nothing, and 1300 hides the bubble and becomes the new reference.
  if (std::fabs(position - lastScrollPosition) < kBubbleHideDistance) return;
  HideBubble();
  lastScrollPosition = position;
}

void SpecialList::HideBubble() {
  if (SpecialItemBubbleBase* bubble = specialItemBubbleBase.Get()) bubble->ResetBubble();
}

void SpecialList::Close() { HideBubble(); }

}  // namespace game
