#pragma once
// The award showcase of the postcard events. So far its title and its way out.
#include <string>

#include "game/foundation/ViewBase.h"

namespace game {

class DisplayCaseView : public engine::Behaviour<DisplayCaseView, ViewBase> {
 public:

 protected:
  void OnInitView() override;
  void OnShow() override {}
  void OnClose() override {}
};

}  // namespace game
