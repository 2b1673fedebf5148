#pragma once
// The reward of a completed postcard: the postcard's picture, which is copied into the event's
// history (so the event screen plays each postcard's award once), and the close button that
// hands the event screen back its award sequence. So far without its sound, analytics and
// entrance animation.
#include <string>

#include "engine/scene/Ref.h"
#include "game/foundation/ViewBase.h"

namespace engine {
class Button;
class ComponentSchema;
}  // namespace engine

namespace game {
class AwardPostcard;
}

namespace game::NewEvent {

struct EventAwardViewArgs {
  int cardCount = 0;  // the postcard's number, 1 to 3
};

class EventAwardView : public engine::Behaviour<EventAwardView, ViewWithArgs<EventAwardViewArgs>> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  engine::Ref<engine::Button> closeButton;
  engine::Ref<AwardPostcard> postCard;
  int cardCount = 0;

 protected:
  void OnInitView() override;
  void OnShow(const EventAwardViewArgs& args) override;
  void OnClose() override {}
};

}  // namespace game::NewEvent
