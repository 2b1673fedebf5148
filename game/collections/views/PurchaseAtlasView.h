#pragma once
// The offer to unlock a collection with coins. So far its title and its way out.
#include <string>

#include "game/foundation/ViewBase.h"

namespace game {

class PurchaseAtlasView : public engine::Behaviour<PurchaseAtlasView, ViewBase> {
 public:
  std::string ViewName() const override { return "purchase_atlas"; }
  EViewLayer ViewLayer() const override { return EViewLayer::PopLayer; }
  EViewShow ViewShow() const override { return EViewShow::Scale; }
  EViewClose ViewClose() const override { return EViewClose::None; }
  bool DontDestroy() const override { return false; }

 protected:
  void OnInitView() override;
  void OnShow() override {}
  void OnClose() override {}
};

}  // namespace game
