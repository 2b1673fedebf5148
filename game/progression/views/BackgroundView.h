#pragma once
// The background behind every other screen; no behaviour of its own.
#include <string>

#include "game/foundation/ViewBase.h"

namespace game {

class BackgroundView : public engine::Behaviour<BackgroundView, ViewBase> {
 public:
  // The background is never closed by the back key.
  void Back() override {}

 protected:
  void OnInitView() override {}
  void OnShow() override {}
  void OnClose() override {}
};

}  // namespace game
