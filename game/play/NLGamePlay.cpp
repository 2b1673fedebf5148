#include "game/play/NLGamePlay.h"

#include "game/foundation/ILConsts.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/ViewMgr.h"
#include "game/integration/Analytics.h"
#include "game/play/LevelInterstitial.h"
#include "game/play/LevelManager.h"
#include "game/play/views/LevelView.h"
#include "game/play/views/SuccessView.h"
#include "game/progression/PlayerNoFinishLevelData.h"
#include "game/progression/TaskManager.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/MainView.h"

namespace game {

std::string NLGamePlay::LevelName() const { return LevelCategory() + "-" + std::to_string(Level()); }

int NLGamePlay::Level() const { return UserInfoManager::Instance().Level(); }

std::string NLGamePlay::InitLevelTitle() const {
  const std::string term = ILTranslate::Translate(ILConsts::Level_Level);
  const std::string level = std::to_string(Level());
  return ILTranslate::CurrentIsRTLLanguage() ? level + " " + term : term + " " + level;
}

void NLGamePlay::GameStart(bool isReplay) {
  const int playCount = PlayerNoFinishLevelData::Instance().AddPlayCount(LevelName());
  LevelManager& manager = LevelManager::Instance();
  Analytics::MainLevelStart("Main", manager.LevelID(), isReplay ? "replay" : "play", isReplay, LevelName(), Level(),
                            UserInfoManager::Instance().Gold(), playCount, 0);
  Analytics::PictureStart(manager.LevelID());
}

void NLGamePlay::GameSuccess() {
  const std::string playedKey = LevelName();
  // The picture library's bookkeeping, postcard events and the special-level unlock
  // join this chain with their own features.
  UserInfoManager& user = UserInfoManager::Instance();
  user.Data().AddPlayerPlayLevel(true);
  user.IncreaseUserLevel();
  TaskManager::AddTaskSchedule(EDailyTaskConfiguration::playMainLevel, 1);
  PlayerNoFinishLevelData::Instance().Remove(playedKey);
  LevelStatisticsData::AddSuccessNum();
  const bool unlockedSpecial = false;
  const bool specialWaiting = false;
  const LevelType type = LevelManager::Instance().GetLevelType();
  LevelInterstitial::Instance().TryPlayInterstitial(type, LevelInterstitialType::success, [=] {
    ViewMgr* views = ViewMgr::Instance();
    if (LevelView* view = LevelManager::Instance().View.Get()) view->SetViewClickable(true);
    views->ShowView<SuccessView>(
        [](SuccessView*) { ViewMgr::Instance()->TryCloseView<LevelView>(); },
        SuccessViewArgs{LevelType::Main, false, unlockedSpecial, specialWaiting});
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
