#pragma once
// A level's play mode: what differs between main, special, event, collection and stage levels.
// The level manager creates one per started level; only it counts finds, misses, hints and
// lives, and only the play mode decides what a win, a failure or a quit records.
#include <string>

#include "game/play/ERadsCategory.h"

namespace game {

class ILevelGamePlay {
 public:
  virtual ~ILevelGamePlay() = default;
  virtual std::string LevelName() const = 0;
  virtual std::string LevelCategory() const = 0;
  // The rewarded placements that buy a continue and a hint in this level.
  virtual ERadsCategory RadsCategory_Continue() const = 0;
  virtual ERadsCategory RadsCategory_Hint() const = 0;
  virtual int Level() const = 0;
  // The level starts, before the play screen opens: start analytics and play counts.
  virtual void GameStart(bool isReplay) = 0;
  // After the failure analytics.
  virtual void GameFail() = 0;
  // After the success analytics and achievements; also for a skip of a main-line level.
  virtual void GameSuccess() = 0;
  // The player confirmed leaving the level; the play screen closes itself afterwards.
  virtual void OnBackBtnClick() = 0;
  // Every counted miss.
  virtual void ClickMiss() = 0;
  // The play screen's title, asked once as the level's screen opens (a mode may count its start here).
  virtual std::string InitLevelTitle() = 0;
};

// The modes whose levels end their own way when skipped with the skip reward (special and
// collection levels); the level manager's skip chain calls SkipLevel instead of GameSuccess.
class ISkipLevelGamePlay {
 public:
  virtual ~ISkipLevelGamePlay() = default;
  virtual void SkipLevel() = 0;
};

// The common base of the play modes: a miss takes a life.
class GamePlayBase : public ILevelGamePlay {
 public:
  void ClickMiss() override;
};

}  // namespace game
