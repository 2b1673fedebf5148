#pragma once
// The play mode of special levels: "SpecialLevel-<n>", the special placements. A win or a skip
// marks the level finished in the special progress and ends on the special end screen; the
// player's main level stays where it is.
#include <memory>

#include "engine/core/Math.h"
#include "game/play/ILevelGamePlay.h"

namespace game {

class LevelAsset;

// Where the base picture sits on the play screen, in world units, for the end screen's fly-in.
struct PicturePlacement {
  engine::Vector3 position{0, 0, 0};
  engine::Vector2 size{0, 0};
};

class SpecialLevelGamePlay : public GamePlayBase, public ISkipLevelGamePlay {
 public:
  // An asset of another kind leaves the mode without a level.
  explicit SpecialLevelGamePlay(std::shared_ptr<LevelAsset> asset);

  std::string LevelName() const override;
  std::string LevelCategory() const override { return "SpecialLevel"; }
  ERadsCategory RadsCategory_Continue() const override { return ERadsCategory::special_continue; }
  ERadsCategory RadsCategory_Hint() const override { return ERadsCategory::special_hint; }
  int Level() const override;
  void GameStart(bool isReplay) override;
  void GameFail() override;
  void GameSuccess() override;
  void OnBackBtnClick() override;
  std::string InitLevelTitle() override;

  // The level manager's skip chain: finished at once, no interstitial, the chest without its ad.
  void SkipLevel() override;

  // The bookkeeping of a win or a skip of the special level at `index`, in one commit; answers
  // whether its chest was taken before.
  static bool RecordWin(int index);
  // The chest of the special level won last is taken: the level finished and its coins, in one commit.
  static void TakeChest(int coins);

  // The base picture on the open play screen; zero when none is open.
  static PicturePlacement GetDifferencePicturePosAndSize();

  std::shared_ptr<LevelAsset> SpecialLevelAsset;

 private:
  static void OpenEndScreen(bool hadChest, bool chestShowsAd, PicturePlacement placement);
};

}  // namespace game
