#pragma once
// The collections screen. So far its title, its way out, and what its collection cells will
// ask for: each listed collection's progress record, cover and level list.
#include <string>

#include "game/foundation/ViewBase.h"

namespace game {

class AtlasSystemView : public engine::Behaviour<AtlasSystemView, ViewBase> {
 public:

 protected:
  void OnInitView() override;
  void OnShow() override;
  void OnClose() override {}
};

}  // namespace game
