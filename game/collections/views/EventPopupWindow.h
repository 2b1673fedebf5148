#pragma once
// The postcard event's introduction pop-up. So far its title and its way out.
#include <string>

#include "game/foundation/ViewBase.h"

namespace game::NewEvent {

class EventPopupWindow : public engine::Behaviour<EventPopupWindow, ViewBase> {
 public:
  std::string ViewName() const override { return "eventIntroPanel"; }
  EViewLayer ViewLayer() const override { return EViewLayer::PopLayer; }
  EViewShow ViewShow() const override { return EViewShow::Scale; }
  EViewClose ViewClose() const override { return EViewClose::None; }
  bool DontDestroy() const override { return false; }

 protected:
  void OnInitView() override;
  void OnShow(const ViewDatas&) override {}
  void OnClose() override {}
};

}  // namespace game::NewEvent
