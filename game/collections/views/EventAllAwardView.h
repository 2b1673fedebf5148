#pragma once
// All postcards of an event collected. So far its title and its way out.
#include <string>

#include "game/foundation/ViewBase.h"

namespace game::NewEvent {

class EventAllAwardView : public engine::Behaviour<EventAllAwardView, ViewBase> {
 public:

 protected:
  void OnInitView() override;
  void OnShow() override {}
  void OnClose() override {}
};

}  // namespace game::NewEvent
