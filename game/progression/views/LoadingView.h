#pragma once
// The level-asset loading screen. So far its title; the back key does nothing on it.
#include <string>

#include "game/foundation/ViewBase.h"

namespace game {

class LoadingView : public engine::Behaviour<LoadingView, ViewBase> {
 public:
  std::string ViewName() const override { return "LoadingView"; }
  EViewLayer ViewLayer() const override { return EViewLayer::PopLayer; }
  EViewShow ViewShow() const override { return EViewShow::None; }
  EViewClose ViewClose() const override { return EViewClose::None; }
  bool DontDestroy() const override { return false; }
  void Back() override {}

 protected:
  void OnInitView() override;
  void OnShow() override {}
  void OnClose() override {}
};

}  // namespace game
