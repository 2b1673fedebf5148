#include "game/progression/views/MainView.h"

#include <memory>
#include <utility>

#include "engine/core/Engine.h"
#include "game/catalogue/MainLevelManager.h"
#include "game/foundation/ILConsts.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/PopupWindowsMgr.h"
#include "game/foundation/ViewMgr.h"
#include "game/foundation/ViewWidgets.h"
#include "game/play/LevelManager.h"
#include "game/progression/TaskManager.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/MessageView.h"
#include "game/progression/views/RankView.h"
#include "game/progression/views/SettingView.h"
#include "game/progression/views/TaskView.h"

namespace game {

void MainView::OnInitView() {
  engine::Ref<MainView> self(this);
  ViewWidgets::WireClick(this, "PlayButton", [self] {
    if (self) self->OnLevelStartBtnClick();
  });
  // The leaderboard screen is reached through the manager; it does not include this screen back.
  ViewWidgets::WireClick(this, "RankButton", [] { ViewMgr::Instance()->ShowView<RankView>(); });
  ViewWidgets::WireClick(this, "TaskButton", [] { ViewMgr::Instance()->ShowView<TaskView>(); });
  _btnSetting = engine::Ref<engine::Button>(ViewWidgets::FindButton(this, "SettingButton"));
  if (_btnSetting) _btnSetting->onClick.AddListener([] { ViewMgr::Instance()->ShowView<SettingView>(); });
  // Created once per process, so the log-in task counts once per launch.
  TaskManager::AddTaskSchedule(EDailyTaskConfiguration::logGame, 1);
}

void MainView::OnShow(const MainViewArgs& args) {
  if (args.tryPopups) {
    PopupWindowsMgr* popups = PopupWindowsMgr::Instance();
    popups->SetUp();  // it may not have started yet
    popups->TryShowView();
  }
  ViewWidgets::SetWordAndNumber(ViewWidgets::FindText(this, "LevelCard/LevelText"),
                                ILTranslate::Translate(ILConsts::Level_Level), UserInfoManager::Instance().Level());
}

void MainView::OnLevelStartBtnClick() {
  engine::Ref<MainView> self(this);
  MainLevelManager::Instance().LoadLevel([self](std::shared_ptr<LevelAsset> asset) {
    LevelManager::Instance().LoadLevel(std::move(asset), {}, false);
    if (self) self->CloseSelf();
  });
}

void MainView::Back() {
  MessageView::Action quit = [] {
    if (auto* engine = engine::Engine::TryCurrent()) engine->Quit();
  };
  MessageView::ShowMessage(
      [](MessageView* view) {
        if (view) view->SetClaimBtnText(ILTranslate::Translate("btn_confirm"));
      },
      ILTranslate::Translate("game_quit"), true, false, true, quit);
}

}  // namespace game
