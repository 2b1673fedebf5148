#include "game/play/PictureMiss.h"

#include "engine/ui/layout/LayoutRegistry.h"

namespace game {

SPOTDIFF_COMPONENT(PictureMiss, "PictureMiss");

}  // namespace game
