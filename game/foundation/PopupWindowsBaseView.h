#pragma once
// The base of the pop-ups the scheduler opens on the home screen. A pop-up class declares
//   static PopupWindowsAttribute PopupAttribute();  // its order and repetition
//   static bool IsReady();                          // whether it wants to open now
// and is registered with PopupWindowsMgr::RegisterPopupClass.
#include "game/foundation/ViewBase.h"

namespace game {

class PopupWindowsBaseView : public ViewBase {
 public:
  bool IsPopupShow = false;

  // Asks the scheduler for the next pop-up.
  void ShowNextView();

 protected:
  PopupWindowsBaseView() = default;
  PopupWindowsBaseView(const PopupWindowsBaseView& other) = default;

  // With exactly three opening arguments the first, a bool, becomes IsPopupShow.
  void OnShow(const ViewDatas& datas) override;
  void OnClose() override;
};

}  // namespace game
