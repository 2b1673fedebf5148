#pragma once
// The loading screen of a postcard event. So far its title and its way out.
#include <string>

#include "game/foundation/ViewBase.h"

namespace game::NewEvent {

class EventLoadingView : public engine::Behaviour<EventLoadingView, ViewBase> {
 public:

 protected:
  void OnInitView() override;
  void OnShow() override {}
  void OnClose() override {}
};

}  // namespace game::NewEvent
