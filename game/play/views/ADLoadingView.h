#pragma once
// Shown while an ad is being fetched. So far its title and its way out.
#include <string>

#include "game/foundation/ViewBase.h"

namespace game {

class ADLoadingView : public engine::Behaviour<ADLoadingView, ViewBase> {
 public:
  std::string ViewName() const override { return "ADLoadingView"; }
  EViewLayer ViewLayer() const override { return EViewLayer::TipLayer; }
  EViewShow ViewShow() const override { return EViewShow::None; }
  EViewClose ViewClose() const override { return EViewClose::None; }
  bool DontDestroy() const override { return true; }

 protected:
  void OnInitView() override;
  void OnShow() override {}
  void OnClose() override {}
};

}  // namespace game
