#pragma once
// The help panel of the postcard events. So far its title and its close button; the staged reveal comes from the base.
#include <string>

#include "game/foundation/TipViewBase.h"

namespace game::NewEvent {

class EventTipView : public engine::Behaviour<EventTipView, TipViewBase> {
 public:
};

}  // namespace game::NewEvent
