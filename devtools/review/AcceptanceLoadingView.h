#pragma once
// Shown while the review server answers; the review client opens and closes it. The back key
// closes it like any screen.
#include "game/foundation/ViewBase.h"

namespace devtools::review {

class AcceptanceLoadingView : public engine::Behaviour<AcceptanceLoadingView, game::ViewBase> {
 protected:
  void OnInitView() override {}
  void OnShow() override {}
  void OnClose() override {}
};

}  // namespace devtools::review
