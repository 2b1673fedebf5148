#pragma once
// Waits for the running event's bundle: once a second it asks whether the event is ready and,
// when it is, opens the event screen and closes itself. No time-out: the player waits or closes it.
#include <memory>

#include "engine/scene/Ref.h"
#include "game/foundation/ViewBase.h"

namespace engine {
class Button;
class ComponentSchema;
}  // namespace engine

namespace game {
class EventResource;
}

namespace game::NewEvent {

class EventLoadingView : public engine::Behaviour<EventLoadingView, ViewBase> {
 public:
  static constexpr float kCheckSeconds = 1.0f;

  static void Describe(engine::ComponentSchema& schema);

  engine::Ref<engine::Button> closeButton;
  std::shared_ptr<EventResource> eventResource;
  float time = 0;  // seconds since the last check

  void ThisUpdate();

 protected:
  void OnInitView() override;
  void OnShow() override;
  void OnClose() override;
};

}  // namespace game::NewEvent
