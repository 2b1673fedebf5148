#pragma once
// The play mode of main levels: "Main-<level>", the main placements, and on a win the player's
// level goes up, the play count is cleared and the win screen follows the interstitial gate.
#include "game/play/ILevelGamePlay.h"

namespace game {

// What a won main-line level (a main level or a whole stage) leaves for its win screen.
struct MainLineWin {
  bool unlockedSpecial = false;  // a special level was unlocked by this win
  bool specialWaiting = false;   // a special level waits to be cleared
};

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
  std::string InitLevelTitle() override;

  // The bookkeeping of every main-line win, before the interstitial gate: the picture library,
  // the player's level, the play count of `playedKey`, the postcard events, the streak.
  static MainLineWin RecordMainLineWin(const std::string& playedKey);
};

}  // namespace game
