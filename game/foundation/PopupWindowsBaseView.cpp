/*
 * Links pop-up views to the scheduler: opening records whether the view belongs to the chain, and
 * ShowNextView requests another pop-up.
 */
#include "game/foundation/PopupWindowsBaseView.h"

#include "game/foundation/PopupWindowsMgr.h"

namespace game {

void PopupWindowsBaseView::ShowNextView() {
  if (PopupWindowsMgr* manager = PopupWindowsMgr::Instance()) manager->TryShowView();
}

void PopupWindowsBaseView::OnShow(const PopupViewArgs& args) { IsPopupShow = args.isPopupShow; }

void PopupWindowsBaseView::OnClose() { IsPopupShow = false; }

}  // namespace game
