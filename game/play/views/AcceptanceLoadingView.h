#pragma once
// The loading screen of the level review tool. So far its title and its way out.
#include <string>

#include "game/foundation/ViewBase.h"

namespace game {

class AcceptanceLoadingView : public engine::Behaviour<AcceptanceLoadingView, ViewBase> {
 public:

 protected:
  void OnInitView() override;
  void OnShow() override {}
  void OnClose() override {}
};

}  // namespace game
