#include "game/play/views/LevelView.h"

#include <any>
#include <memory>

#include "game/catalogue/LevelAsset.h"
#include "game/foundation/ViewMgr.h"
#include "game/foundation/ViewWidgets.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/MainView.h"

namespace game {

void LevelView::OnInitView() {
  engine::Ref<LevelView> self(this);
  ViewWidgets::WireClick(this, "TopBar/CloseButton", [self] {
    if (self) self->Back();
  });
}

void LevelView::OnShow(const ViewDatas& datas) {
  engine::Text* title = ViewWidgets::FindText(this, "TopBar/Title");
  if (!title) return;
  int level = UserInfoManager::Instance().Level();
  if (!datas.empty()) {
    if (const int* number = std::any_cast<int>(&datas[0])) level = *number;
  }
  title->text = "Level " + std::to_string(level);
}

void LevelView::Back() {
  ViewMgr::Instance()->ShowView<MainView>();
  CloseSelf();
}

}  // namespace game
