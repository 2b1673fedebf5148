#pragma once
// The award showcase of the postcard events. So far its title and its way out.
#include <string>

#include "game/foundation/ViewBase.h"

namespace game {

class DisplayCaseView : public engine::Behaviour<DisplayCaseView, ViewBase> {
 public:
  std::string ViewName() const override { return "awardsShowPage"; }
  EViewLayer ViewLayer() const override { return EViewLayer::PopLayer; }
  EViewShow ViewShow() const override { return EViewShow::FullScreen; }
  EViewClose ViewClose() const override { return EViewClose::None; }
  bool DontDestroy() const override { return false; }

 protected:
  void OnInitView() override;
  void OnShow() override {}
  void OnClose() override {}
};

}  // namespace game
