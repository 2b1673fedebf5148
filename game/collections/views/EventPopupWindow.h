#pragma once
// The running postcard event's introduction, the home screen's one scheduled pop-up (once per run
// of the app): the event's guide picture, a sentence naming the event and the time left. Entering
// opens the event screen, with input off on the pop-up and the home screen until it is shown.
#include <memory>

#include "engine/scene/Ref.h"
#include "game/foundation/PopupWindowsAttribute.h"
#include "game/foundation/PopupWindowsBaseView.h"

namespace engine {
class Button;
class ComponentSchema;
class Image;
class Text;
}  // namespace engine

namespace game {
class EventResource;
class MainView;
}  // namespace game

namespace game::NewEvent {

class EventPopupWindow : public engine::Behaviour<EventPopupWindow, PopupWindowsBaseView> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  static PopupWindowsAttribute PopupAttribute() { return {EViewShowOrder::First, ShowTypePopup::EveryTime}; }
  // False, with the reason logged, up to the events' opening level, while the running event's
  // resources are not ready, and once its three postcards are collected.
  static bool IsReady();

  engine::Ref<engine::Button> maskButton;
  engine::Ref<engine::Button> closeButton;
  engine::Ref<engine::Button> enterButton;
  engine::Ref<engine::Image> image;
  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::Text> desText;
  std::shared_ptr<EventResource> eventResource;

  void OnCloseButtonClick();
  void OnEnterButtonClick();

 protected:
  void OnInitView() override;
  void OnShow(const PopupViewArgs& args) override;

 private:
  void SetUpView();
  engine::Ref<MainView> _homeOff;  // the home screen whose input the entering turned off
};

}  // namespace game::NewEvent
