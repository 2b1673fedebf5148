#pragma once
// All three postcards of an event collected: the "event_complete" sound and analytics and the
// three pictures side by side, each copied into the event's history when not there yet. The
// mask, close and OK buttons close it; its closing hands the event screen back its sequence.
#include <vector>

#include "engine/scene/Ref.h"
#include "game/foundation/ViewBase.h"

namespace engine {
class Button;
class ComponentSchema;
class Image;
}  // namespace engine

namespace game::NewEvent {

class EventAllAwardView : public engine::Behaviour<EventAllAwardView, ViewBase> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  // Award screens leave only through their own buttons.
  void Back() override {}

  engine::Ref<engine::Button> maskButton;
  engine::Ref<engine::Button> closeButton;
  engine::Ref<engine::Button> okButton;
  std::vector<engine::Ref<engine::Image>> images;  // card order

 protected:
  void OnInitView() override;
  void OnShow() override;
  void OnClose() override;
};

}  // namespace game::NewEvent
