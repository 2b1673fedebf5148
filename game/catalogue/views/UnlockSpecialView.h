#pragma once
// The announcement of a newly unlocked special level. So far its title and its way out.
#include <string>

#include "game/foundation/ViewBase.h"

namespace game {

class UnlockSpecialView : public engine::Behaviour<UnlockSpecialView, ViewBase> {
 public:
  std::string ViewName() const override { return "unlock_special"; }
  EViewLayer ViewLayer() const override { return EViewLayer::TutorialLayer; }
  EViewShow ViewShow() const override { return EViewShow::Scale; }
  EViewClose ViewClose() const override { return EViewClose::None; }
  bool DontDestroy() const override { return false; }

 protected:
  void OnInitView() override;
  void OnShow() override {}
  void OnClose() override {}
};

}  // namespace game
