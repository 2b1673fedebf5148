#pragma once
// The reward of a postcard. So far its title and its way out.
#include <string>

#include "game/foundation/ViewBase.h"

namespace game::NewEvent {

class EventAwardView : public engine::Behaviour<EventAwardView, ViewBase> {
 public:

 protected:
  void OnInitView() override;
  void OnShow() override {}
  void OnClose() override {}
};

}  // namespace game::NewEvent
