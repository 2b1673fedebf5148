#pragma once
// The base of the pop-ups the scheduler opens on the home screen. A pop-up class declares
//   static PopupWindowsAttribute PopupAttribute();  // its order and repetition
//   static bool IsReady();                          // whether it wants to open now
// and is registered with PopupWindowsMgr::RegisterPopupClass.
#include "game/foundation/ViewBase.h"

namespace game {

struct PopupViewArgs {
  // Opened as part of the home screen's pop-up chain: closing it asks the scheduler for the next one.
  bool isPopupShow = false;
};

class PopupWindowsBaseView : public ViewWithArgs<PopupViewArgs> {
 public:
  bool IsPopupShow = false;

  // Asks the scheduler for the next pop-up.
  void ShowNextView();

 protected:
  PopupWindowsBaseView() = default;
  PopupWindowsBaseView(const PopupWindowsBaseView& other) = default;

  void OnShow(const PopupViewArgs& args) override;
  void OnClose() override;
};

}  // namespace game
