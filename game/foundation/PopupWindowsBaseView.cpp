#include "game/foundation/PopupWindowsBaseView.h"

#include "engine/core/Log.h"
#include "game/foundation/PopupWindowsMgr.h"

namespace game {

void PopupWindowsBaseView::ShowNextView() {
  if (PopupWindowsMgr* manager = PopupWindowsMgr::Instance()) manager->TryShowView();
}

void PopupWindowsBaseView::OnShow(const ViewDatas& datas) {
  if (datas.size() != 3) return;
  if (const bool* flag = std::any_cast<bool>(&datas[0])) {
    IsPopupShow = *flag;
  } else {
    engine::Log::Error(std::string("PopupWindowsBaseView: the first opening argument is not a bool but ") +
                       datas[0].type().name());
  }
}

void PopupWindowsBaseView::OnClose() { IsPopupShow = false; }

}  // namespace game
