#pragma once
// The play mode of main levels.
#include "game/play/ILevelGamePlay.h"

namespace game {

class NLGamePlay : public ILevelGamePlay {
 public:
  // Back to the home screen.
  void OnBackBtnClick() override;
};

}  // namespace game
