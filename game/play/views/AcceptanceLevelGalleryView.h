#pragma once
// The gallery of the level review tool. So far its title and its way out.
#include <string>

#include "game/foundation/ViewBase.h"

namespace game {

class AcceptanceLevelGalleryView : public engine::Behaviour<AcceptanceLevelGalleryView, ViewBase> {
 public:

 protected:
  void OnInitView() override;
  void OnShow() override {}
  void OnClose() override {}
};

}  // namespace game
