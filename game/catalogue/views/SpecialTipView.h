#pragma once
// The help panel of the special levels. So far its title and its close button; the staged reveal comes from the base.
#include <string>

#include "game/foundation/TipViewBase.h"

namespace game {

class SpecialTipView : public engine::Behaviour<SpecialTipView, TipViewBase> {
 public:
};

}  // namespace game
