#pragma once
// The marker of a missed tap; it goes back to the level pool when its animation ends.
#include "engine/scene/Component.h"

namespace game {

class PictureMiss : public engine::Behaviour<PictureMiss> {};

}  // namespace game
