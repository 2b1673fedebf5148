#pragma once
// The play mode of main levels: "Main-<level>", the main placements, and on a win the player's
// level goes up, the play count is cleared and the win screen follows the interstitial gate.
#include "game/play/ILevelGamePlay.h"

namespace game {

class NLGamePlay : public GamePlayBase {
 public:
  std::string LevelName() const override;
  std::string LevelCategory() const override { return "Main"; }
  ERadsCategory RadsCategory_Continue() const override { return ERadsCategory::main_continue; }
  ERadsCategory RadsCategory_Hint() const override { return ERadsCategory::main_hint; }
  int Level() const override;
  void GameStart(bool isReplay) override;
  void GameFail() override;
  void GameSuccess() override;
  void OnBackBtnClick() override;
  std::string InitLevelTitle() const override;
};

}  // namespace game
