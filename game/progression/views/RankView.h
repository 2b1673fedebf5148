#pragma once
// The leaderboards. So far its title and its way out.
#include <string>

#include "game/foundation/ViewBase.h"

namespace game {

class RankView : public engine::Behaviour<RankView, ViewBase> {
 public:
  std::string ViewName() const override { return "RankView"; }
  EViewLayer ViewLayer() const override { return EViewLayer::FixedLayer; }
  EViewShow ViewShow() const override { return EViewShow::FullScreen; }
  EViewClose ViewClose() const override { return EViewClose::None; }
  bool DontDestroy() const override { return true; }

 protected:
  void OnInitView() override;
  void OnShow() override {}
  void OnClose() override {}
};

}  // namespace game
