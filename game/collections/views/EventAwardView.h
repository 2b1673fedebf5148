#pragma once
// The reward of a completed postcard: the "achieve" sound, its analytics and achievement, the
// postcard's picture popping in (copied into the event's history, which is what has the event
// screen play each postcard's award once) and the centre text fading in; the close button comes
// on once the card has settled and hands the event screen back its award sequence.
#include <string>

#include "engine/scene/Ref.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "game/foundation/ViewBase.h"

namespace engine {
class Button;
class CanvasGroup;
class ComponentSchema;
class GameObject;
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
  // Award screens leave only through their own button.
  void Back() override {}

  engine::Ref<engine::Button> closeButton;
  engine::Ref<AwardPostcard> postCard;
  engine::Ref<engine::CanvasGroup> centerCg;
  engine::Ref<engine::GameObject> particle;
  int cardCount = 0;

 protected:
  void OnInitView() override;
  void OnShow(const EventAwardViewArgs& args) override;
  void OnClose() override;

 private:
  void PlayEntrance();

  engine::Sequence _pop;
  engine::Tween _fade;
};

}  // namespace game::NewEvent
