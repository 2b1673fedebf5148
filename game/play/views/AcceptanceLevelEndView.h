#pragma once
// The end of a reviewed level. So far its title and its way out.
#include <string>

#include "game/foundation/ViewBase.h"

namespace game {

class AcceptanceLevelEndView : public engine::Behaviour<AcceptanceLevelEndView, ViewBase> {
 public:

 protected:
  void OnInitView() override;
  void OnShow() override {}
  void OnClose() override {}
};

}  // namespace game
