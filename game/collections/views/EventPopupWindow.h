#pragma once
// The postcard event's introduction pop-up, the game's only pop-up. So far its title and
// its close button; it is ready only once a postcard event runs.
#include <string>

#include "game/foundation/PopupWindowsAttribute.h"
#include "game/foundation/PopupWindowsBaseView.h"

namespace game::NewEvent {

class EventPopupWindow : public engine::Behaviour<EventPopupWindow, PopupWindowsBaseView> {
 public:
  static constexpr int kDefaultEventsOpenLevel = 30;


  static PopupWindowsAttribute PopupAttribute() { return {EViewShowOrder::First, ShowTypePopup::EveryTime}; }
  // False, with the reason logged, below the events' opening level and while no event's resources are ready.
  static bool IsReady();

 protected:
  void OnInitView() override;
};

}  // namespace game::NewEvent
