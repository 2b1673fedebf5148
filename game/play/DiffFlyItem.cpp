#include "game/play/DiffFlyItem.h"

#include "engine/ui/layout/LayoutRegistry.h"

namespace game {

SPOTDIFF_COMPONENT(DiffFlyItem, "DiffFlyItem");

}  // namespace game
