#pragma once
// The daily tasks. So far its title and its way out.
#include <string>

#include "game/foundation/ViewBase.h"

namespace game {

class TaskView : public engine::Behaviour<TaskView, ViewBase> {
 public:
  std::string ViewName() const override { return "TaskView"; }
  EViewLayer ViewLayer() const override { return EViewLayer::PopLayer; }
  EViewShow ViewShow() const override { return EViewShow::FullScreen; }
  EViewClose ViewClose() const override { return EViewClose::None; }
  bool DontDestroy() const override { return true; }

 protected:
  void OnInitView() override;
  void OnShow() override {}
  void OnClose() override {}
};

}  // namespace game
