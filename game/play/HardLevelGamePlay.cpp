/*
 * Plays a stage of several pictures as one main level. GameStart opens the first picture and
 * reports the stage; GameSuccess closes a picture and either advances `CurHardLevelIndex` or, on
 * the last, calls HardSuccess to record the win and show the success screen. PictureStart and
 * PictureEnd bracket each picture's timing through fields of LevelManager.
 */
#include "game/play/HardLevelGamePlay.h"

#include <utility>

#include "engine/core/Async.h"
#include "game/catalogue/HardLevelPictureAssets.h"
#include "game/foundation/ViewMgr.h"
#include "game/integration/Analytics.h"
#include "game/play/LevelInterstitial.h"
#include "game/play/LevelManager.h"
#include "game/play/NLGamePlay.h"
#include "game/play/views/LevelView.h"
#include "game/play/views/SuccessView.h"
#include "game/progression/PlayerNoFinishLevelData.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/MainView.h"

namespace game {

HardLevelGamePlay::HardLevelGamePlay(std::shared_ptr<game::HardLevelPictureAssets> pictures)
    : HardLevelPictureAssets(std::move(pictures)) {}

int HardLevelGamePlay::HardLevelLength() const {
  // Without pictures the length is 0, so IsLastPicture holds at once (0 >= -1) and a success ends
  // the stage.
  return HardLevelPictureAssets ? HardLevelPictureAssets->HardLevelLegth() : 0;
}

void HardLevelGamePlay::GameStart(bool isReplay) {
  const int playCount = PlayerNoFinishLevelData::Instance().AddPlayCount(LevelName());
  PictureStart();
  Analytics::MainLevelStart("Main", LevelManager::Instance().LevelID(), isReplay ? "replay" : "play", isReplay,
                            LevelName(), Level(), UserInfoManager::Instance().Gold(), playCount, Difficulty());
}

void HardLevelGamePlay::PictureStart() {
  LevelManager& manager = LevelManager::Instance();
  manager.HardLevelPictureDuration = 0;
  manager.HardTime = true;
  Analytics::PictureStart(manager.LevelID());
}

void HardLevelGamePlay::PictureEnd(bool success) {
  LevelManager& manager = LevelManager::Instance();
  manager.HardTime = false;
  Analytics::PictureEnd(manager.LevelID(), success, static_cast<int>(manager.HardLevelPictureDuration));
}

void HardLevelGamePlay::GameSuccess() {
  PictureEnd(true);
  // In a stage of three, successes at index 0 and 1 move on and the one at index 2 ends the stage.
  if (IsLastPicture()) {
    HardSuccess();
    return;
  }
  // Raised first, so that SetHardLevelDiffNum below receives the new picture's index.
  ++CurHardLevelIndex;
  ShowNextPicture();
  LevelManager::Instance().SetHardLevelDiffNum(CurHardLevelIndex);
}

void HardLevelGamePlay::ShowNextPicture() {
  if (LevelView* view = LevelManager::Instance().View.Get()) engine::Forget(view->ShowNextHardPictureWidget());
}

void SuperHardLevelGamePlay::ShowNextPicture() {
  if (LevelView* view = LevelManager::Instance().View.Get()) engine::Forget(view->ShowNextSuperHardPictureWidget());
}

void HardLevelGamePlay::HardSuccess() {
  // Read before the win is recorded, so the win is filed under the stage just played.
  const std::string playedKey = LevelName();
  const MainLineWin win = NLGamePlay::RecordMainLineWin(playedKey);
  // The callbacks capture the stage rather than this mode, so the pictures stay alive until the
  // success screen's callback unloads them, even if the mode is gone by then.
  std::shared_ptr<game::HardLevelPictureAssets> stage = HardLevelPictureAssets;
  LevelInterstitial::Instance().TryPlayInterstitial(
      LevelManager::Instance().GetLevelType(), LevelInterstitialType::success, [stage, win] {
        if (LevelView* view = LevelManager::Instance().View.Get()) view->SetViewClickable(true);
        ViewMgr::Instance()->ShowView<SuccessView>(
            [stage](SuccessView*) {
              if (stage) stage->UnloadAllAssets();
              ViewMgr::Instance()->TryCloseView<LevelView>();
            },
            SuccessViewArgs{LevelType::Main, false, win.unlockedSpecial, win.specialWaiting});
      });
}

void HardLevelGamePlay::AnalyticsLevelEnd(ExitType exitType) {
  // A success on an earlier picture is not the stage's end; other exits are reported from
  // whichever picture they happen on. This has to run before GameSuccess raises the index, or the
  // last picture but one would pass for the last.
  if (exitType == ExitType::success && !IsLastPicture()) return;
  LevelManager& manager = LevelManager::Instance();
  Analytics::MainLevelEnd("Main", manager.LevelID(), LevelName(), Level(), exitType, manager.LevelCostTime(),
                          LevelStatisticsData::LevelHintCount, manager.HasZoomInLevel(), manager.ReviveCount,
                          Difficulty());
}

void HardLevelGamePlay::GameFail() {
  ViewMgr::Instance()->ShowView<MainView>();
  ViewMgr::Instance()->TryCloseView<LevelView>();
  LevelStatisticsData::AddFailNum();
  PictureEnd(false);
}

}  // namespace game
