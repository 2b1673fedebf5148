#pragma once
// The win screen of a level. So far its title and its way out.
#include <string>

#include "game/foundation/ViewBase.h"

namespace game {

class SuccessView : public engine::Behaviour<SuccessView, ViewBase> {
 public:
  std::string ViewName() const override { return "SuccessView"; }
  EViewLayer ViewLayer() const override { return EViewLayer::FixedLayer; }
  EViewShow ViewShow() const override { return EViewShow::None; }
  EViewClose ViewClose() const override { return EViewClose::None; }
  bool DontDestroy() const override { return true; }

 protected:
  void OnInitView() override;
  void OnShow() override {}
  void OnClose() override {}
};

}  // namespace game
