/*
 * Runs a main level from start to win, loss or back button and books the results with the player,
 * task and statistics classes. On a win, GameSuccess first lets RecordMainLineWin do the
 * bookkeeping, then passes the interstitial gate, and the gate's callback shows the win screen.
 * The level number is read live from UserInfoManager, so anything named after the level just
 * played must be fixed before the level goes up.
 */
#include "game/play/NLGamePlay.h"

#include "engine/storage/WriteGroup.h"
#include "game/catalogue/DifferenceLibraryManager.h"
#include "game/catalogue/RemoteConfigManager.h"
#include "game/catalogue/SpecialLocalData.h"
#include "game/foundation/ILConsts.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/ViewMgr.h"
#include "game/foundation/ViewWidgets.h"
#include "game/integration/Analytics.h"
#include "game/play/LevelInterstitial.h"
#include "game/play/LevelChest.h"
#include "game/play/LevelManager.h"
#include "game/play/views/LevelView.h"
#include "game/play/views/SuccessView.h"
#include "game/progression/PlayerNoFinishLevelData.h"
#include "game/progression/TaskManager.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/TaskItem.h"
#include "game/progression/views/MainView.h"
#include "game/progression/ProgressionHooks.h"

namespace game {

std::string NLGamePlay::LevelName() const { return LevelCategory() + "-" + std::to_string(Level()); }

int NLGamePlay::Level() const { return UserInfoManager::Instance().Level(); }

std::string NLGamePlay::InitLevelTitle() {
  return ViewWidgets::WordAndNumber(ILTranslate::Translate(ILConsts::Level_Level), Level());
}

void NLGamePlay::GameStart(bool isReplay) {
  const int playCount = PlayerNoFinishLevelData::Instance().AddPlayCount(LevelName());
  LevelManager& manager = LevelManager::Instance();
  Analytics::MainLevelStart("Main", manager.LevelID(), isReplay ? "replay" : "play", isReplay, LevelName(), Level(),
                            UserInfoManager::Instance().Gold(), playCount, 0);
  Analytics::PictureStart(manager.LevelID());
}

MainLineWin NLGamePlay::RecordMainLineWin(const std::string& playedKey) {
  // The new level, the picture queue, the chest's count and what fragments buy land together.
  engine::WriteGroup::Scope together;
  UserInfoManager& user = UserInfoManager::Instance();
  // The picture library records the picture and refills its queue before the level moves on.
  DifferenceLibraryManager::Instance().CompleteLevel(user.Level());
  TaskManager::AddTaskSchedule(EDailyTaskConfiguration::playMainLevel, 1);
  user.Data().AddPlayerPlayLevel(true);
  LevelChest::CountWin();
  user.IncreaseUserLevel();
  // The key comes from the caller because LevelName() already names the next level here: after a
  // win on level 12 it gives "Main-13", while "Main-12" is the entry to remove.
  PlayerNoFinishLevelData::Instance().Remove(playedKey);
  // Tested for equality against the level just reached, so it fires on the win that arrives there
  // and not on later ones.
  if (user.Level() == RemoteConfigManager::Instance().eventsOpen()) ProgressionHooks::InitEvents();
  // Daily tasks open at level 11: their icons are fetched ahead, from level 9 on.
  if (user.Level() == 9)
    for (const auto& task : TaskManager::DailyTasks())
      if (task) TaskItem::PreloadIcon(*task);
  LevelStatisticsData::AddSuccessNum();
  MainLineWin win;
  // Read before the unlock below, so a special level unlocked by this very win does not count as
  // waiting.
  win.specialWaiting = SpecialLocalData::Instance().HaveNotClearedSpecialLevel();
  win.unlockedSpecial = SpecialLocalData::Instance().UnlockSpecialLevel(true);
  return win;
}

void NLGamePlay::GameSuccess() {
  const MainLineWin win = RecordMainLineWin(LevelName());
  const LevelType type = LevelManager::Instance().GetLevelType();
  // `win` is captured by value because the callback may run after this method has returned.
  LevelInterstitial::Instance().TryPlayInterstitial(type, LevelInterstitialType::success, [win] {
    ViewMgr* views = ViewMgr::Instance();
    if (LevelView* view = LevelManager::Instance().View.Get()) view->SetViewClickable(true);
    // The shared pointer keeps the won asset reachable until the win screen's callback unloads it,
    // whatever the manager holds by then.
    std::shared_ptr<LevelAsset> won = LevelManager::Instance().CurLevelAsset();
    views->ShowView<SuccessView>(
        [won](SuccessView*) {
          // The picture is done with: its sprites and bundle go, a downloaded file too.
          if (won) won->Unload();
          ViewMgr::Instance()->TryCloseView<LevelView>();
        },
        SuccessViewArgs{LevelType::Main, false, win.unlockedSpecial, win.specialWaiting});
  });
}

void NLGamePlay::GameFail() {
  ViewMgr::Instance()->ShowView<MainView>();
  ViewMgr::Instance()->TryCloseView<LevelView>();
  LevelStatisticsData::AddFailNum();
}

void NLGamePlay::OnBackBtnClick() {
  ViewMgr::Instance()->ShowView<MainView>();
  LevelStatisticsData::AddFailNum();
}

}  // namespace game
