#pragma once
// The offer to unlock a collection with coins. So far its title and its way out.
#include <string>

#include "game/foundation/ViewBase.h"

namespace game {

class PurchaseAtlasView : public engine::Behaviour<PurchaseAtlasView, ViewBase> {
 public:

 protected:
  void OnInitView() override;
  void OnShow() override {}
  void OnClose() override {}
};

}  // namespace game
