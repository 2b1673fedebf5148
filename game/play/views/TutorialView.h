#pragma once
// The tutorial overlay. So far its title and its way out.
#include <string>

#include "game/foundation/ViewBase.h"

namespace game {

class TutorialView : public engine::Behaviour<TutorialView, ViewBase> {
 public:
  std::string ViewName() const override { return "TutorialView"; }
  EViewLayer ViewLayer() const override { return EViewLayer::TutorialLayer; }
  EViewShow ViewShow() const override { return EViewShow::None; }
  EViewClose ViewClose() const override { return EViewClose::None; }
  bool DontDestroy() const override { return true; }

 protected:
  void OnInitView() override;
  void OnShow() override {}
  void OnClose() override {}
};

}  // namespace game
