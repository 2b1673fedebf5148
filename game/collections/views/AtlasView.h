#pragma once
// One picture collection. So far its title and its way out.
#include <string>

#include "game/foundation/ViewBase.h"

namespace game {

class AtlasView : public engine::Behaviour<AtlasView, ViewBase> {
 public:

 protected:
  void OnInitView() override;
  void OnShow() override {}
  void OnClose() override {}
};

}  // namespace game
