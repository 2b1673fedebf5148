#pragma once
// The end of a postcard-event level. So far its title and its way out.
#include <string>

#include "game/foundation/ViewBase.h"

namespace game::NewEvent {

class EventLevelEndView : public engine::Behaviour<EventLevelEndView, ViewBase> {
 public:

 protected:
  void OnInitView() override;
  void OnShow() override {}
  void OnClose() override {}
};

}  // namespace game::NewEvent
