#pragma once
// The question whether to leave the level. So far its title and its way out.
#include <string>

#include "game/foundation/ViewBase.h"

namespace game {

class QuitLevelView : public engine::Behaviour<QuitLevelView, ViewBase> {
 public:
  std::string ViewName() const override { return "QuitLevelView"; }
  EViewLayer ViewLayer() const override { return EViewLayer::TipLayer; }
  EViewShow ViewShow() const override { return EViewShow::Scale; }
  EViewClose ViewClose() const override { return EViewClose::None; }
  bool DontDestroy() const override { return true; }

 protected:
  void OnInitView() override;
  void OnShow() override {}
  void OnClose() override {}
};

}  // namespace game
