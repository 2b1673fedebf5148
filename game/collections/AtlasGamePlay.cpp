/*
 * Runs a level that belongs to a collection: reports its start, records its result and opens the
 * screen that follows. Winning and skipping share the same recording step and end screen, but only
 * winning goes through an interstitial. Failing and going back record no win and add to the fail
 * count.
 */
#include "game/collections/AtlasGamePlay.h"

#include "game/collections/AtlasLocalData.h"
#include "game/collections/AtlasPictureAsset.h"
#include "game/collections/views/AtlasView.h"
#include "game/foundation/ILConsts.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/ViewMgr.h"
#include "game/foundation/ViewWidgets.h"
#include "game/integration/Analytics.h"
#include "game/play/LevelInterstitial.h"
#include "game/play/LevelManager.h"
#include "game/play/SpecialLevelGamePlay.h"
#include "game/play/views/LevelView.h"
#include "game/play/views/SpecialAtlasLevelEndView.h"
#include "game/progression/PlayerNoFinishLevelData.h"
#include "game/progression/TaskManager.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/MainView.h"

namespace game {

// An asset of another type, or none, leaves the member null; the methods that use it test for
// that.
AtlasGamePlay::AtlasGamePlay(std::shared_ptr<LevelAsset> pictureAsset)
    : _atlasPictureAsset(std::dynamic_pointer_cast<AtlasPictureAsset>(std::move(pictureAsset))) {}

// Levels count from 1 while levelIndex counts from 0, so index 2 is level 3. Without a picture the
// level is 0.
int AtlasGamePlay::Level() const { return _atlasPictureAsset ? _atlasPictureAsset->levelIndex + 1 : 0; }

// For index 2 of garden this is the category followed by -garden-3.
std::string AtlasGamePlay::LevelName() const {
  const std::string id = _atlasPictureAsset ? _atlasPictureAsset->AtlasID : std::string();
  return LevelCategory() + "-" + id + "-" + std::to_string(Level());
}

// Uses the index from 0, unlike LevelName: level 3 of garden has the key garden-2. Changing the
// form would lose touch with counts stored under the old keys.
std::string AtlasGamePlay::PlayCountKey(const std::string& atlasID, int levelIndex) {
  return atlasID + "-" + std::to_string(levelIndex);
}

std::string AtlasGamePlay::InitLevelTitle() {
  return ViewWidgets::WordAndNumber(ILTranslate::Translate(ILConsts::Level_Level), Level());
}

void AtlasGamePlay::GameStart(bool isReplay) {
  const int playCount =
      _atlasPictureAsset
          ? PlayerNoFinishLevelData::Instance().AddPlayCount(PlayCountKey(_atlasPictureAsset->AtlasID, _atlasPictureAsset->levelIndex))
          : 0;
  const std::string pictureId = LevelManager::Instance().LevelID();
  Analytics::LevelStart(LevelCategory(), pictureId, isReplay ? "replay" : "play", isReplay, LevelName(), Level(),
                        UserInfoManager::Instance().Gold(), playCount);
  Analytics::PictureStart(pictureId);
}

// Returns whether the reward of this level had been taken before. The daily task and the play
// count advance even without a picture; only the collection progress needs one.
bool AtlasGamePlay::RecordWin() {
  TaskManager::AddTaskSchedule(EDailyTaskConfiguration::playAtlasLevel, 1);
  UserInfoManager::Instance().Data().AddPlayerPlayLevel(true);
  if (!_atlasPictureAsset) return false;
  AtlasLocalData& progress = AtlasLocalData::Instance();
  // Read before the win is recorded: it decides whether the end screen offers the chest.
  const bool rewardTaken = progress.GetLevelIsGetReward(_atlasPictureAsset->AtlasID, _atlasPictureAsset->levelIndex);
  progress.CompleteLevel(_atlasPictureAsset->AtlasID, _atlasPictureAsset->levelIndex);
  return rewardTaken;
}

void AtlasGamePlay::OpenEndScreen(bool rewardTaken, bool chestShowsAd, const PicturePlacement& placement) {
  // The level view may be absent, hence the test.
  if (LevelView* view = LevelManager::Instance().View.Get()) view->SetViewClickable(true);
  SpecialAtlasLevelEndViewArgs args;
  args.levelType = LevelType::Collection;
  args.isPlayedLevel = rewardTaken;
  args.chestShowsAd = chestShowsAd;
  args.picturePosition = placement.position;
  args.pictureSize = placement.size;
  // The level view is closed from the callback of ShowView, not right after the call.
  ViewMgr::Instance()->ShowView<SpecialAtlasLevelEndView>(
      [](SpecialAtlasLevelEndView*) { ViewMgr::Instance()->TryCloseView<LevelView>(); }, args);
}

void AtlasGamePlay::GameSuccess() {
  // The win is recorded before the interstitial is tried, so the progress does not depend on its
  // callback.
  const bool rewardTaken = RecordWin();
  const PicturePlacement placement = SpecialLevelGamePlay::GetDifferencePicturePosAndSize();
  // The callback captures plain values and not this, so it does not need the game play object to
  // be alive.
  LevelInterstitial::Instance().TryPlayInterstitial(LevelType::Collection, LevelInterstitialType::success,
                                                    [rewardTaken, placement] { OpenEndScreen(rewardTaken, true, placement); });
}

// Counts as a win in the progress and the daily task, but opens the end screen directly and passes
// false for chestShowsAd.
void AtlasGamePlay::SkipLevel() {
  const bool rewardTaken = RecordWin();
  OpenEndScreen(rewardTaken, false, SpecialLevelGamePlay::GetDifferencePicturePosAndSize());
}

void AtlasGamePlay::GameFail() {
  ViewMgr::Instance()->ShowView<MainView>();
  ViewMgr::Instance()->TryCloseView<LevelView>();
  LevelStatisticsData::AddFailNum();
}

void AtlasGamePlay::OnBackBtnClick() {
  // Without data the collection screen shows the collection it showed last.
  ViewMgr::Instance()->ShowView<AtlasView>();
  // Leaving a level counts as a fail in the statistics, just as in GameFail.
  LevelStatisticsData::AddFailNum();
}

}  // namespace game
