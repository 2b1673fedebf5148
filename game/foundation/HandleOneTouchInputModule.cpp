#include "game/foundation/HandleOneTouchInputModule.h"

#include "engine/input/EventSystem.h"
#include "engine/scene/GameObject.h"

namespace game {

void HandleOneTouchInputModule::Awake() { OnEnable(); }

void HandleOneTouchInputModule::OnEnable() {
  auto* system = GetGameObject()->GetOrAddComponent<engine::EventSystem>();
  system->singleTouch = true;
  system->ignoreEventsWithoutFocus = true;
}

}  // namespace game
