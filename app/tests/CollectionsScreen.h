#pragma once
// The collections screen's cells as the road tests tap them: cell 0 is the special levels' free
// cell, cell n + 1 the collection at n of the list.
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ListViewItem.h"
#include "engine/scene/GameObject.h"
#include "game/collections/views/AtlasItem.h"
#include "game/collections/views/AtlasList.h"
#include "game/collections/views/AtlasSystemView.h"

namespace game::testing {

// The cell on screen, or none while the list has not placed it.
inline AtlasItem* CollectionsCell(AtlasSystemView* view, int cell) {
  if (!view || !view->atlasList || !view->atlasList->_levelScroller) return nullptr;
  engine::ListViewItem* item = view->atlasList->_levelScroller->GetShownItemByItemIndex(cell);
  return item ? item->GetGameObject()->GetComponent<AtlasItem>() : nullptr;
}

// The cell's button once it takes taps (the free cell's after its picture shows, a collection's
// after its cover and level list arrived).
inline engine::Button* UsableCellButton(AtlasSystemView* view, int cell) {
  AtlasItem* item = CollectionsCell(view, cell);
  engine::Button* button = item ? item->enterBtn.Get() : nullptr;
  return button && button->IsInteractable() ? button : nullptr;
}

}  // namespace game::testing
