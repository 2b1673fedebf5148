#pragma once
// The home screen. So far the title, the player's level, the play button and the settings
// entry; the back key asks whether to quit the game.
#include <string>

#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "game/foundation/ViewBase.h"

namespace game {

struct MainViewArgs {
  // Whether the pop-up scheduler gets its turn as the screen opens.
  bool tryPopups = true;
};

class MainView : public engine::Behaviour<MainView, ViewWithArgs<MainViewArgs>> {
 public:
  std::string ViewName() const override { return "MainView"; }
  EViewLayer ViewLayer() const override { return EViewLayer::FixedLayer; }
  EViewShow ViewShow() const override { return EViewShow::None; }
  EViewClose ViewClose() const override { return EViewClose::None; }
  bool DontDestroy() const override { return true; }
  void Back() override;

  void OnLevelStartBtnClick();

  engine::Ref<engine::Button> _btnSetting;

 protected:
  void OnInitView() override;
  void OnShow(const MainViewArgs& args) override;
  void OnClose() override {}
};

}  // namespace game
