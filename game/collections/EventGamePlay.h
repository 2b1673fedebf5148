#pragma once
// The play mode of a postcard event level: played against a countdown (a miss costs seconds,
// the time-out dialog sells more), titled with nothing, "<event id>-<event levels won + 1>". A
// win marks the slot passed in the event progress, may complete its postcard, and ends on the
// event level end screen after the interstitial gate; a loss or a quit goes back to the event
// screen with the picture unloaded. Neither streak counter changes and the play count stays.
#include <string>

#include "game/play/ILevelGamePlay.h"
#include "game/play/ILevelTime.h"

namespace game {

class PostcardLevelItem;

class EventGamePlay : public GamePlayBase, public ILevelTime {
 public:
  static constexpr int kRedTime = 30;

  std::string LevelName() const override;
  std::string LevelCategory() const override;
  ERadsCategory RadsCategory_Continue() const override { return ERadsCategory::event_continue; }
  ERadsCategory RadsCategory_Hint() const override { return ERadsCategory::event_hint; }
  int Level() const override;
  void GameStart(bool isReplay) override;
  void GameFail() override;
  void GameSuccess() override;
  void OnBackBtnClick() override;
  void ClickMiss() override;
  // Counts the event's first level ("event_start") and starts the miss count; the title is empty.
  std::string InitLevelTitle() override;

  bool IsOpen() const override { return true; }
  int LevelStartTime() const override;
  int RedTime() const override { return kRedTime; }
  int AddTime() const override;
  void OnTimeChange(int) override {}
  void OnTimeOut() override;
  void OnTimeTextChangeRed() override {}
  void OnGetAward() override {}
  void OnRestartGame() override;

  int ErrorCount() const { return errorCount; }
  // The postcard number this win completed, 0 when none.
  int PassProgres() const { return passProgres; }

 private:
  // The win's bookkeeping: the slot, the task and played counts, and the win toward the level chest.
  void RecordWin();
  static PostcardLevelItem* PlayedItem();
  static void UnloadPicture();

  int errorCount = 0;
  int passProgres = 0;
};

}  // namespace game
