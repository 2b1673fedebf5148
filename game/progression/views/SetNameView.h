#pragma once
// The player's name. So far its title and its way out.
#include <string>

#include "game/foundation/ViewBase.h"

namespace game {

class SetNameView : public engine::Behaviour<SetNameView, ViewBase> {
 public:
  std::string ViewName() const override { return "SetNameView"; }
  EViewLayer ViewLayer() const override { return EViewLayer::PopLayer; }
  EViewShow ViewShow() const override { return EViewShow::Scale; }
  EViewClose ViewClose() const override { return EViewClose::None; }
  bool DontDestroy() const override { return false; }

 protected:
  void OnInitView() override;
  void OnShow() override {}
  void OnClose() override {}
};

}  // namespace game
