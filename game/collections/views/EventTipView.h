#pragma once
// The postcard event's help sheet: the base's seven reveal steps, and "help_imp" at each showing.
#include "game/foundation/TipViewBase.h"

namespace game::NewEvent {

class EventTipView : public engine::Behaviour<EventTipView, TipViewBase> {
 protected:
  void OnShow() override;
};

}  // namespace game::NewEvent
