#include "game/progression/views/MainView.h"

#include <any>

#include "engine/core/Engine.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/PopupWindowsMgr.h"
#include "game/foundation/ViewMgr.h"
#include "game/foundation/ViewWidgets.h"
#include "game/play/views/LevelView.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/MessageView.h"

namespace game {

void MainView::OnInitView() {
  engine::Ref<MainView> self(this);
  ViewWidgets::WireClick(this, "PlayButton", [self] {
    if (self) self->OnLevelStartBtnClick();
  });
}

void MainView::OnShow(const ViewDatas& datas) {
  const bool* askPopup = datas.empty() ? nullptr : std::any_cast<bool>(&datas[0]);
  if (datas.empty() || (askPopup && *askPopup)) {
    PopupWindowsMgr* popups = PopupWindowsMgr::Instance();
    popups->SetUp();  // it may not have started yet
    popups->TryShowView();
  }
  if (engine::Text* level = ViewWidgets::FindText(this, "LevelCard/LevelText")) {
    level->text = "Level " + std::to_string(UserInfoManager::Instance().Level());
  }
}

void MainView::OnLevelStartBtnClick() {
  ViewMgr::Instance()->ShowView<LevelView>(ViewDatas{UserInfoManager::Instance().Level()});
  CloseSelf();
}

void MainView::Back() {
  MessageView::ConfirmAction quit = [] {
    if (auto* engine = engine::Engine::TryCurrent()) engine->Quit();
  };
  ViewMgr::Instance()->ShowView<MessageView>(
      [](MessageView* view) {
        if (view) view->SetClaimBtnText(ILTranslate::Translate("btn_confirm"));
      },
      ViewDatas{ILTranslate::Translate("game_quit"), quit});
}

}  // namespace game
