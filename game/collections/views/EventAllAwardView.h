#pragma once
// All postcards of an event collected. So far its title and its way out.
#include <string>

#include "game/foundation/ViewBase.h"

namespace game::NewEvent {

class EventAllAwardView : public engine::Behaviour<EventAllAwardView, ViewBase> {
 public:
  std::string ViewName() const override { return "eventCompletePanel"; }
  EViewLayer ViewLayer() const override { return EViewLayer::PopLayer; }
  EViewShow ViewShow() const override { return EViewShow::Fade; }
  EViewClose ViewClose() const override { return EViewClose::MoveFade; }
  bool DontDestroy() const override { return false; }

 protected:
  void OnInitView() override;
  void OnShow() override {}
  void OnClose() override {}
};

}  // namespace game::NewEvent
