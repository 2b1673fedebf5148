#pragma once
// The play mode of a collection picture: "AtlasLevel-<collection>-<picture from 1>", the
// collection placements. A win or a skip records the picture in the collection progress (its
// chest waiting), counts the daily task and the levels won, and ends on the special and
// collection end screen; backing out returns to the collection.
#include <memory>
#include <string>

#include "game/play/ILevelGamePlay.h"

namespace game {

class AtlasPictureAsset;
class LevelAsset;
struct PicturePlacement;

class AtlasGamePlay : public GamePlayBase, public ISkipLevelGamePlay {
 public:
  static constexpr const char* kCategory = "AtlasLevel";

  // An asset that is no collection picture leaves the mode without a level.
  explicit AtlasGamePlay(std::shared_ptr<LevelAsset> pictureAsset);

  std::string LevelName() const override;
  std::string LevelCategory() const override { return kCategory; }
  ERadsCategory RadsCategory_Continue() const override { return ERadsCategory::atlas_continue; }
  ERadsCategory RadsCategory_Hint() const override { return ERadsCategory::atlas_hint; }
  int Level() const override;
  std::string InitLevelTitle() override;
  void GameStart(bool isReplay) override;
  void GameFail() override;
  void GameSuccess() override;
  void OnBackBtnClick() override;
  // The skip chain: recorded as a win, no interstitial, the chest without its ad.
  void SkipLevel() override;

  // The play-count key of a picture: "<collection>-<picture from 0>".
  static std::string PlayCountKey(const std::string& atlasID, int levelIndex);

  const std::shared_ptr<AtlasPictureAsset>& PictureAsset() const { return _atlasPictureAsset; }

 private:
  // What a win and a skip share; answers whether the picture's reward was taken before.
  bool RecordWin();
  static void OpenEndScreen(bool rewardTaken, bool chestShowsAd, const PicturePlacement& placement);

  std::shared_ptr<AtlasPictureAsset> _atlasPictureAsset;
};

}  // namespace game
