#include "game/play/PictureDiff.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace game {

void PictureDiff::Describe(engine::ComponentSchema& schema) { schema.Field("ImgFrame", &PictureDiff::ImgFrame); }
SPOTDIFF_COMPONENT(PictureDiff, "PictureDiff");

}  // namespace game
