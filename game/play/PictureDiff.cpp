#include "game/play/PictureDiff.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

namespace game {

void PictureDiff::OnCloned(const engine::CloneMap& map) { ImgFrame = map.Remap(ImgFrame); }

}  // namespace game
