#pragma once
// The rating prompt. So far its title and its way out.
#include <string>

#include "game/foundation/ViewBase.h"

namespace game {

class RateView : public engine::Behaviour<RateView, ViewBase> {
 public:
  std::string ViewName() const override { return "RateView"; }
  EViewLayer ViewLayer() const override { return EViewLayer::PopLayer; }
  EViewShow ViewShow() const override { return EViewShow::None; }
  EViewClose ViewClose() const override { return EViewClose::None; }
  bool DontDestroy() const override { return false; }

 protected:
  void OnInitView() override;
  void OnShow() override {}
  void OnClose() override {}
};

}  // namespace game
