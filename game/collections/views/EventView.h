#pragma once
// The postcard event screen. So far its title and its way out.
#include <string>

#include "game/foundation/ViewBase.h"

namespace game::NewEvent {

class EventView : public engine::Behaviour<EventView, ViewBase> {
 public:

 protected:
  void OnInitView() override;
  void OnShow() override {}
  void OnClose() override {}
};

}  // namespace game::NewEvent
