#pragma once
// The end of a special or collection level. So far its title and its way out.
#include <string>

#include "game/foundation/ViewBase.h"

namespace game {

class SpecialAtlasLevelEndView : public engine::Behaviour<SpecialAtlasLevelEndView, ViewBase> {
 public:
  std::string ViewName() const override { return "SpecialAtlasLevelEndView"; }
  EViewLayer ViewLayer() const override { return EViewLayer::PopLayer; }
  EViewShow ViewShow() const override { return EViewShow::None; }
  EViewClose ViewClose() const override { return EViewClose::None; }
  bool DontDestroy() const override { return true; }

 protected:
  void OnInitView() override;
  void OnShow() override {}
  void OnClose() override {}
};

}  // namespace game
