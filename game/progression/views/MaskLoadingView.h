#pragma once
// A blocking wait over the current screen. So far its title and its way out.
#include <string>

#include "game/foundation/ViewBase.h"

namespace game {

class MaskLoadingView : public engine::Behaviour<MaskLoadingView, ViewBase> {
 public:
  std::string ViewName() const override { return "MaskLoadingView"; }
  EViewLayer ViewLayer() const override { return EViewLayer::PopLayer; }
  EViewShow ViewShow() const override { return EViewShow::None; }
  EViewClose ViewClose() const override { return EViewClose::None; }
  bool DontDestroy() const override { return true; }

 protected:
  void OnInitView() override;
  void OnShow() override {}
  void OnClose() override {}
};

}  // namespace game
