#pragma once
// The effect that flies from a found difference to the difference counter.
#include "engine/scene/Component.h"

namespace game {

class DiffFlyItem : public engine::Behaviour<DiffFlyItem> {};

}  // namespace game
