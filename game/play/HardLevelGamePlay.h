#pragma once
// The play modes of hard and super-hard stages: one main level made of several pictures played
// one after the other. The player's level goes up once, after the last picture; each picture
// sends its own start and end, the stage one level start and one level end. The two differ only
// in the difficulty they report and the screen's move to the next picture.
#include <memory>

#include "game/integration/ExitType.h"
#include "game/play/NLGamePlay.h"

namespace game {

class HardLevelPictureAssets;

// A stage is a main level: its name, placements, title and way back are the main mode's.
class HardLevelGamePlay : public NLGamePlay {
 public:
  explicit HardLevelGamePlay(std::shared_ptr<HardLevelPictureAssets> pictures);

  void GameStart(bool isReplay) override;
  void GameFail() override;
  void GameSuccess() override;

  void PictureStart();
  void PictureEnd(bool success);
  // Called by the level manager in place of its own level end.
  void AnalyticsLevelEnd(ExitType exitType);
  void HardSuccess();
  int HardLevelLength() const;
  bool IsLastPicture() const { return CurHardLevelIndex >= HardLevelLength() - 1; }

  std::shared_ptr<HardLevelPictureAssets> HardLevelPictureAssets;
  int CurHardLevelIndex = 0;

 protected:
  virtual int Difficulty() const { return 1; }
  // Starts the play screen's move to the next picture.
  virtual void ShowNextPicture();
};

class SuperHardLevelGamePlay : public HardLevelGamePlay {
 public:
  using HardLevelGamePlay::HardLevelGamePlay;

 protected:
  int Difficulty() const override { return 2; }
  void ShowNextPicture() override;
};

}  // namespace game
