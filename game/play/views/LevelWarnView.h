#pragma once
// The warning of a level about to be lost. So far its title and its way out.
#include <string>

#include "game/foundation/ViewBase.h"

namespace game {

class LevelWarnView : public engine::Behaviour<LevelWarnView, ViewBase> {
 public:
  std::string ViewName() const override { return "LevelWarnView"; }
  EViewLayer ViewLayer() const override { return EViewLayer::PopLayer; }
  EViewShow ViewShow() const override { return EViewShow::Scale; }
  EViewClose ViewClose() const override { return EViewClose::None; }
  bool DontDestroy() const override { return true; }

 protected:
  void OnInitView() override;
  void OnShow() override {}
  void OnClose() override {}
};

}  // namespace game
