#pragma once
// The end of a postcard-event level. So far its title and its way out.
#include <string>

#include "game/foundation/ViewBase.h"

namespace game::NewEvent {

class EventLevelEndView : public engine::Behaviour<EventLevelEndView, ViewBase> {
 public:
  std::string ViewName() const override { return "EventLevelEndView"; }
  EViewLayer ViewLayer() const override { return EViewLayer::PopLayer; }
  EViewShow ViewShow() const override { return EViewShow::None; }
  EViewClose ViewClose() const override { return EViewClose::None; }
  bool DontDestroy() const override { return true; }

 protected:
  void OnInitView() override;
  void OnShow() override {}
  void OnClose() override {}
};

}  // namespace game::NewEvent
