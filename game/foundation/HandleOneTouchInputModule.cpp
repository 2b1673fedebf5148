#include "game/foundation/HandleOneTouchInputModule.h"

#include "engine/input/EventSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace game {

void HandleOneTouchInputModule::Awake() { OnEnable(); }

void HandleOneTouchInputModule::OnEnable() {
  auto* system = GetGameObject()->GetOrAddComponent<engine::EventSystem>();
  system->singleTouch = true;
  system->ignoreEventsWithoutFocus = true;
}

SPOTDIFF_COMPONENT(HandleOneTouchInputModule, "HandleOneTouchInputModule");

}  // namespace game
