#pragma once
// The help panel of the postcard events. So far its title and its close button; the staged reveal comes from the base.
#include <string>

#include "game/foundation/TipViewBase.h"

namespace game::NewEvent {

class EventTipView : public engine::Behaviour<EventTipView, TipViewBase> {
 public:
  std::string ViewName() const override { return "event_tip_view"; }
  bool DontDestroy() const override { return false; }
};

}  // namespace game::NewEvent
