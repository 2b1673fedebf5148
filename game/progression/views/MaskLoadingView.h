#pragma once
// A blocking wait over the current screen: a dark mask that takes every tap and a spinner. No
// behaviour of its own; its opener closes it (the back key does too).
#include <string>

#include "game/foundation/ViewBase.h"

namespace game {

class MaskLoadingView : public engine::Behaviour<MaskLoadingView, ViewBase> {
 public:

 protected:
  void OnInitView() override {}
  void OnShow() override {}
  void OnClose() override {}
};

}  // namespace game
