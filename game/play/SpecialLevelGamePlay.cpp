/*
 * Runs a special level's start, win, skip, failure and exit. A win is recorded first, then the
 * picture's place is measured, and then the end screen opens, after the interstitial for a normal
 * win or directly for a skip. The level view is closed only once the end screen shows, so it must
 * still be there for the measuring. The chest is recorded separately from the win.
 */
#include "game/play/SpecialLevelGamePlay.h"

#include "engine/storage/WriteGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/LevelAsset.h"
#include "game/catalogue/SpecialLocalData.h"
#include "game/catalogue/views/SpecialView.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/ViewMgr.h"
#include "game/foundation/ViewWidgets.h"
#include "game/integration/Analytics.h"
#include "game/play/LevelInterstitial.h"
#include "game/play/LevelManager.h"
#include "game/play/PictureBase.h"
#include "game/play/views/LevelView.h"
#include "game/play/views/SpecialAtlasLevelEndView.h"
#include "game/play/widgets/LevelRectPictureWidget.h"
#include "game/progression/PlayerNoFinishLevelData.h"
#include "game/progression/TaskManager.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/MainView.h"

namespace game {

// An asset that is null or of another type is ignored, leaving the mode without a level; Level
// then gives 0.
SpecialLevelGamePlay::SpecialLevelGamePlay(std::shared_ptr<LevelAsset> asset) {
  if (asset && asset->AssetsType() == LevelType::Special) SpecialLevelAsset = std::move(asset);
}

// The asset counts from 0, players from 1: index 4 is shown as level 5.
int SpecialLevelGamePlay::Level() const { return SpecialLevelAsset ? SpecialLevelAsset->Level() + 1 : 0; }

std::string SpecialLevelGamePlay::LevelName() const { return LevelCategory() + "-" + std::to_string(Level()); }

std::string SpecialLevelGamePlay::InitLevelTitle() {
  return ViewWidgets::WordAndNumber(ILTranslate::Translate("special_level"), Level());
}

void SpecialLevelGamePlay::GameStart(bool isReplay) {
  // Counted before the event is sent, as the event carries the new count. Replays count too, under
  // the same level name.
  const int playCount = PlayerNoFinishLevelData::Instance().AddPlayCount(LevelName());
  const std::string pictureId = LevelManager::Instance().LevelID();
  Analytics::LevelStart(LevelCategory(), pictureId, isReplay ? "replay" : "play", isReplay, LevelName(), Level(),
                        UserInfoManager::Instance().Gold(), playCount);
  Analytics::PictureStart(pictureId);
}

bool SpecialLevelGamePlay::RecordWin(int index) {
  // Lives until the method returns, so it spans the task, play and completion updates.
  engine::WriteGroup::Scope together;
  TaskManager::AddTaskSchedule(EDailyTaskConfiguration::playSpecialLevel, 1);
  UserInfoManager::Instance().Data().AddPlayerPlayLevel(true);
  // Read before the level is marked finished, which is what decides whether a chest is offered.
  const bool hadChest = SpecialLocalData::Instance().GetSpecialIsGetChest(index);
  SpecialLocalData::Instance().CompleteLevel(index);
  return hadChest;
}

// Takes no index: the finished level is whichever one SpecialLocalData holds as current. The coins
// are added within the same write scope.
void SpecialLevelGamePlay::TakeChest(int coins) {
  engine::WriteGroup::Scope together;
  SpecialLocalData::Instance().SetCurLevelFinish();
  UserInfoManager::Instance().AddItem(UserItemType::Gold, coins, "special_reward", "");
}

PicturePlacement SpecialLevelGamePlay::GetDifferencePicturePosAndSize() {
  PicturePlacement placement;
  LevelView* view = LevelManager::Instance().View.Get();
  // The view, board or picture may be missing; the null is passed down the chain and a default
  // placement is returned.
  LevelRectPictureWidget* board = view ? view->Board() : nullptr;
  PictureBase* picture = board ? board->_pictureOrigin.Get() : nullptr;
  engine::RectTransform* rect = picture ? engine::RectTransform::Of(picture->GetGameObject()) : nullptr;
  if (!rect) return placement;
  const auto corners = rect->GetWorldCorners();
  placement.position = rect->Position();
  // Corners 0 and 2 lie diagonally opposite, so their difference is the size in world units: (-3,
  // -1) and (3, 3) give 6 by 4.
  placement.size = {corners[2].x - corners[0].x, corners[2].y - corners[0].y};
  return placement;
}

void SpecialLevelGamePlay::OpenEndScreen(bool hadChest, bool chestShowsAd, PicturePlacement placement) {
  // Makes the level view clickable again before the end screen takes over.
  if (LevelView* view = LevelManager::Instance().View.Get()) view->SetViewClickable(true);
  SpecialAtlasLevelEndViewArgs args;
  args.levelType = LevelType::Special;
  // The value RecordWin read before completing the level, not the state after it.
  args.isPlayedLevel = hadChest;
  args.chestShowsAd = chestShowsAd;
  args.picturePosition = placement.position;
  args.pictureSize = placement.size;
  ViewMgr::Instance()->ShowView<SpecialAtlasLevelEndView>(
      [](SpecialAtlasLevelEndView*) { ViewMgr::Instance()->TryCloseView<LevelView>(); }, args);
}

// The win is recorded before the interstitial, so it doesn't depend on the ad's callback.
// Placement and chest flag are captured by value, so the end screen opens with what was measured
// here.
void SpecialLevelGamePlay::GameSuccess() {
  const bool hadChest = RecordWin(Level() - 1);
  const PicturePlacement placement = GetDifferencePicturePosAndSize();
  LevelInterstitial::Instance().TryPlayInterstitial(LevelType::Special, LevelInterstitialType::success,
                                                    [hadChest, placement] { OpenEndScreen(hadChest, true, placement); });
}

// Records the same win as GameSuccess but plays no interstitial, and passes false for
// chestShowsAd.
void SpecialLevelGamePlay::SkipLevel() {
  const bool hadChest = RecordWin(Level() - 1);
  OpenEndScreen(hadChest, false, GetDifferencePicturePosAndSize());
}

// Goes to the main screen and adds one to the fail count, without recording a win.
void SpecialLevelGamePlay::GameFail() {
  ViewMgr::Instance()->ShowView<MainView>();
  ViewMgr::Instance()->TryCloseView<LevelView>();
  LevelStatisticsData::AddFailNum();
}

// Leaving by the back button counts as a failure as well, but leads to the special level screen.
void SpecialLevelGamePlay::OnBackBtnClick() {
  ViewMgr::Instance()->ShowView<SpecialView>();
  LevelStatisticsData::AddFailNum();
}

}  // namespace game
