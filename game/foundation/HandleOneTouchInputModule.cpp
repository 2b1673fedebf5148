/*
 * Routes UI input in a fixed order on each Process call: the update event for the selected object,
 * then touch, or the mouse when there was no touch, then navigation. Awake makes sure the object
 * has the event system that Process relies on.
 */
#include "game/foundation/HandleOneTouchInputModule.h"

#include "engine/input/EventSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace game {

void HandleOneTouchInputModule::Awake() { GetGameObject()->GetOrAddComponent<engine::EventSystem>(); }

void HandleOneTouchInputModule::Process() {
  engine::EventSystem* system = System();
  engine::InputSystem* input = engine::InputSystem::Current();
  if (!system || !input) return;
  // A true result suppresses the move and submit events below for this call.
  bool used = SendUpdateEventToSelectedObject();
  if (!ProcessTouchEvents() && input->MousePresent()) ProcessMouseEvent();
  if (system->sendNavigationEvents && !used) {
    // Submit is tried just when the move call returns false.
    if (!SendMoveEventToSelectedObject()) SendSubmitEventToSelectedObject();
  }
}

bool HandleOneTouchInputModule::ProcessTouchEvents() {
  engine::InputSystem* input = engine::InputSystem::Current();
  if (!input) return false;
  const std::vector<engine::Touch> touches = input->Touches();
  for (const engine::Touch& touch : touches) {
    if (touch.type == engine::TouchType::Indirect) continue;
    ProcessTouchEvent(touch);
    // Names the routed finger as the one to keep: with fingers 0 and 1 down and 0 listed first,
    // the set is {0}.
    ForgetTouchesOtherThan({touch.fingerId});
    break;
  }
  // Reports that touches exist, not that one was routed: a frame with indirect touches alone still
  // returns true and so skips the mouse.
  return !touches.empty();
}

SPOTDIFF_COMPONENT(HandleOneTouchInputModule, "HandleOneTouchInputModule");

}  // namespace game
