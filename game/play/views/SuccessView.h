#pragma once
// The win screen of a level. So far its title, its way out and its opening arguments.
#include <string>

#include "game/catalogue/LevelType.h"
#include "game/foundation/ViewBase.h"

namespace game {

struct SuccessViewArgs {
  LevelType successLevelType = LevelType::Main;  // main-line modes always pass Main
  bool unused = false;                           // always false; not read
  bool isUnlockNewSpecialLevel = false;          // a special level was unlocked by this win
  bool haveNotClearedSpecialLevel = false;       // a special level waits to be cleared
};

class SuccessView : public engine::Behaviour<SuccessView, ViewWithArgs<SuccessViewArgs>> {
 public:
  std::string ViewName() const override { return "SuccessView"; }
  EViewLayer ViewLayer() const override { return EViewLayer::FixedLayer; }
  EViewShow ViewShow() const override { return EViewShow::None; }
  EViewClose ViewClose() const override { return EViewClose::None; }
  bool DontDestroy() const override { return true; }
  const SuccessViewArgs& ShownArgs() const { return _args; }

 protected:
  void OnInitView() override;
  void OnShow(const SuccessViewArgs& args) override { _args = args; }
  void OnClose() override {}

 private:
  SuccessViewArgs _args;
};

}  // namespace game
