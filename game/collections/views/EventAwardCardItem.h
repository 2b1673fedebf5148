#pragma once
// One card of the award showcase: a completed postcard of a past or running event, read back from
// the event history (its title, its picture) with the date it was completed. A spinner turns until
// the picture arrives; it keeps turning when the history has no picture for the card.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class ComponentSchema;
class Image;
class Text;
}  // namespace engine

namespace game {
class RotateSelf;
}

namespace game::NewEvent {

class EventAwardCardItem : public engine::Behaviour<EventAwardCardItem> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  engine::Ref<engine::Image> image;
  engine::Ref<engine::Text> eventNameText;
  engine::Ref<engine::Text> getTimeText;
  engine::Ref<RotateSelf> rotateSelf;  // shown while the picture loads

  std::string eventName;
  int card = 0;  // 1 to 3

  void Init(const std::string& eventName, int card);
  void Close() {}
};

}  // namespace game::NewEvent
