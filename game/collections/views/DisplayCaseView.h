#pragma once
// The award showcase: one card per postcard collected in any postcard event, event after event as
// the history stores them, each read back from the event's history (title, date, picture); a
// placeholder when there is none. Built anew at each opening.
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "game/foundation/ViewBase.h"

namespace engine {
class Button;
class ComponentSchema;
class GameObject;
class RectTransform;
}  // namespace engine

namespace game {

namespace NewEvent {
class EventAwardCardItem;
}

struct DisplayCaseViewArgs {
  std::optional<std::string> from;  // "home" or "event", reported with the showing
};

class DisplayCaseView : public engine::Behaviour<DisplayCaseView, ViewWithArgs<DisplayCaseViewArgs>> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  engine::Ref<engine::Button> returnButton;
  engine::Ref<NewEvent::EventAwardCardItem> eventAwardCardItem;  // the card template
  engine::Ref<engine::RectTransform> eventAwardCardItemContent;
  engine::Ref<engine::GameObject> noAwardImage;
  std::vector<engine::Ref<NewEvent::EventAwardCardItem>> allEventAwardCardItems;

 protected:
  void OnInitView() override;
  void OnShow(const DisplayCaseViewArgs& args) override;
  void OnClose() override;
};

}  // namespace game
